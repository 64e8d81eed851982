// Loading through the asset server: one handle and one loader run per path and type, loaders chosen by type and
// extension (with settings, and preregistered ones), failures as states, messages and log lines, results stored in
// request order, handles that release their assets, and guards held for the length of a load.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "asset_test_support.hpp"
#include "engine/log/log.hpp"

namespace {

using asset_test::AppOptions;
using asset_test::AssetApp;
using asset_test::CaseSettings;
using asset_test::Count;
using asset_test::Text;
using asset_test::TextLoader;
using engine::AssetEventKind;
using engine::AssetLoadError;
using engine::Handle;
using engine::LoadStateKind;

TEST(AssetServer, LoadsAFile) {
    AssetApp app;
    app.memory.insert("a.txt", "alpha");
    Handle<Text> a = app.server().load<Text>("a.txt");
    EXPECT_TRUE(a.is_strong());
    ASSERT_NE(a.path(), nullptr);
    EXPECT_EQ(a.path()->to_string(), "a.txt");
    EXPECT_EQ(app.server().load_state(a.id()).kind, LoadStateKind::Loading);
    ASSERT_TRUE(app.until_loaded(a.id()));
    EXPECT_EQ(app.content(a), "alpha");
    EXPECT_TRUE(app.server().is_loaded_with_dependencies(a.id()));
    EXPECT_EQ(app.server().get_path(a.id())->to_string(), "a.txt");
    EXPECT_EQ(app.recorded().kinds(a.id()),
              (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::LoadedWithDependencies}));
}

TEST(AssetServer, NamedSourcesAreReadThroughTheirPrefix) {
    engine::MemoryAssetSource mods;
    mods.insert("a.txt", "from mods");
    mods.insert("dir/b.txt", "");
    AppOptions options;
    options.before_plugin = [&](engine::App& app) {
        engine::register_asset_source(app, engine::AssetSourceId("mods"), mods.builder());
    };
    AssetApp app(options);
    app.memory.insert("a.txt", "from default");
    Handle<Text> from_mods = app.server().load<Text>("mods://a.txt");
    Handle<Text> from_default = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(from_mods.id()));
    ASSERT_TRUE(app.until_loaded(from_default.id()));
    EXPECT_NE(from_mods, from_default);
    EXPECT_EQ(app.content(from_mods), "from mods");
    EXPECT_EQ(app.content(from_default), "from default");
    auto reader = app.server().source(engine::AssetSourceId("mods"));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->read_directory("").value(), (std::vector<std::string>{"a.txt", "dir"}));
    EXPECT_EQ(app.server().source(engine::AssetSourceId("nowhere")), nullptr);
}

TEST(AssetServer, SamePathGivesOneHandleAndOneLoaderRun) {
    AssetApp app;
    app.memory.insert("dir/a.txt", "alpha");
    Handle<Text> first = app.server().load<Text>("dir/a.txt");
    Handle<Text> while_loading = app.server().load<Text>("dir\\./a.txt");
    ASSERT_TRUE(app.until_loaded(first.id()));
    Handle<Text> once_loaded = app.server().load<Text>("dir/sub/../a.txt");
    app.update(3);
    EXPECT_EQ(first, while_loading);
    EXPECT_EQ(first, once_loaded);
    EXPECT_EQ(app.runs->runs("dir/a.txt"), 1);
    EXPECT_EQ(app.server().get_handle<Text>(engine::AssetPath::parse("dir/a.txt").value()), first);
    EXPECT_EQ(app.texts().size(), 1u);
}

TEST(AssetServer, OnePathAsTwoTypesIsTwoLoadsByTwoLoaders) {
    AssetApp app;
    app.memory.insert("a.txt", "one\ntwo\n");
    Handle<Text> text = app.server().load<Text>("a.txt");
    Handle<Count> count = app.server().load<Count>("a.txt");
    ASSERT_TRUE(app.until_loaded(text.id()));
    ASSERT_TRUE(app.until_loaded(count.id()));
    EXPECT_EQ(app.content(text), "onetwo");
    EXPECT_EQ(app.counts().get(count)->value, 2);
    EXPECT_EQ(app.runs->runs("a.txt"), 1);
}

TEST(AssetServer, FailuresAreStatesMessagesAndLogLines) {
    struct Case {
        std::string path;
        bool as_count;
        AssetLoadError::Kind kind;
        std::string detail;
    };
    const Case cases[] = {
        {"missing.txt", false, AssetLoadError::Kind::NotFound, "the file was not found"},
        {"a.xyz", false, AssetLoadError::Kind::NoLoader, "no loader for extension \"xyz\""},
        {"README", false, AssetLoadError::Kind::NoLoader, "no loader for extension \"\""},
        {"a.up", true, AssetLoadError::Kind::NoLoader,
         "no loader for asset type asset_test::Count with extension \"up\""},
        {"bad.txt", false, AssetLoadError::Kind::LoaderFailed, "failed: the text is bad"},
        {"throws.txt", false, AssetLoadError::Kind::LoaderFailed, "failed: raised an exception: boom"},
        {"../up.txt", false, AssetLoadError::Kind::MalformedPath, "climbs above its source root"},
        {"elsewhere://a.txt", false, AssetLoadError::Kind::MissingSource,
         "asset source \"elsewhere\" is not registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::log::CaptureSink logs;
        AssetApp app;
        for (const char* present : {"a.xyz", "README", "a.up"})
            app.memory.insert(present, "x");
        app.memory.insert("bad.txt", "fail: the text is bad");
        app.memory.insert("throws.txt", "throw: boom");
        Handle<Text> text;
        Handle<Count> count;
        engine::UntypedAssetId id;
        if (c.as_count) {
            count = app.server().load<Count>(c.path);
            id = count.id();
        } else {
            text = app.server().load<Text>(c.path);
            id = text.id();
        }
        ASSERT_TRUE(app.until_settled(id));
        engine::LoadState state = app.server().load_state(id);
        ASSERT_EQ(state.kind, LoadStateKind::Failed);
        EXPECT_EQ(state.error->kind, c.kind);
        EXPECT_EQ(state.error->path, c.path);
        EXPECT_NE(state.error->detail.find(c.detail), std::string::npos) << state.error->detail;
        EXPECT_EQ(app.server().recursive_dependency_load_state(id).kind, LoadStateKind::Failed);
        app.update();
        const auto& failures = app.recorded().failures;
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].id, id);
        EXPECT_EQ(failures[0].error.message(), c.path + ": " + state.error->detail);
        EXPECT_EQ(app.recorded().text_failures.size(), c.as_count ? 0u : 1u);
        auto lines = logs.find("asset failed to load");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].target, "engine::asset");
        EXPECT_EQ(*lines[0].field("path"), c.path);
        EXPECT_EQ(*lines[0].field("error"), state.error->detail);
        EXPECT_EQ(app.texts().size(), 0u);
    }
}

TEST(AssetServer, AFailedPathIsLoadedAgainWhenAskedAgain) {
    AssetApp app;
    Handle<Text> first = app.server().load<Text>("late.txt");
    ASSERT_TRUE(app.until_settled(first.id()));
    ASSERT_TRUE(app.server().load_state(first.id()).is_failed());
    app.memory.insert("late.txt", "here now");
    Handle<Text> again = app.server().load<Text>("late.txt");
    EXPECT_EQ(again, first);
    ASSERT_TRUE(app.until_loaded(first.id()));
    EXPECT_EQ(app.content(first), "here now");
}

TEST(AssetServer, LoaderSettingsAreAppliedAndChecked) {
    AssetApp app;
    app.memory.insert("a.up", "quiet");
    app.memory.insert("b.up", "plain");
    app.memory.insert("c.txt", "x");
    auto loud = app.server().load_with_settings<Text, CaseSettings>("a.up", [](CaseSettings& s) { s.upper = true; });
    auto plain = app.server().load<Text>("b.up");
    auto wrong = app.server().load_with_settings<Text, int>("c.txt", [](int&) {});
    ASSERT_TRUE(app.until_loaded(loud.id()));
    ASSERT_TRUE(app.until_loaded(plain.id()));
    ASSERT_TRUE(app.until_settled(wrong.id()));
    EXPECT_EQ(app.content(loud), "QUIET");
    EXPECT_EQ(app.content(plain), "plain");
    engine::LoadState state = app.server().load_state(wrong.id());
    ASSERT_TRUE(state.is_failed());
    EXPECT_EQ(state.error->kind, AssetLoadError::Kind::SettingsMismatch);
    EXPECT_EQ(state.error->detail, "loader asset_test::TextLoader takes settings engine::NoSettings, not int");
}

TEST(AssetServer, ASettingsFunctionThatRaisesFailsTheLoadUntilAskedAgain) {
    AssetApp app;
    app.memory.insert("a.up", "quiet");
    auto raising = app.server().load_with_settings<Text, CaseSettings>(
        "a.up", [](CaseSettings&) { throw std::runtime_error("no settings today"); });
    ASSERT_TRUE(app.until_settled(raising.id()));
    engine::LoadState state = app.server().load_state(raising.id());
    ASSERT_TRUE(state.is_failed());
    EXPECT_EQ(state.error->kind, AssetLoadError::Kind::SettingsFailed);
    EXPECT_NE(state.error->detail.find("no settings today"), std::string::npos) << state.error->detail;
    auto again = app.server().load_with_settings<Text, CaseSettings>("a.up", [](CaseSettings& s) { s.upper = true; });
    EXPECT_EQ(again, raising);
    ASSERT_TRUE(app.until_loaded(again.id()));
    EXPECT_EQ(app.content(again), "QUIET");
}

// Text loaders that claim a single and a two-part extension and mark what they made.
template <char Mark>
class MarkLoader final : public engine::AssetLoader<Text> {
public:
    explicit MarkLoader(std::vector<std::string> extensions) : extensions_(std::move(extensions)) {}
    std::vector<std::string> extensions() const override { return extensions_; }
    tl::expected<Text, engine::AssetLoaderError> load(engine::Reader&, const engine::NoSettings&,
                                                      engine::LoadContext& context) const override {
        Text text{std::string(1, Mark), {}};
        context.add_labeled_asset("mark", Text{std::string(1, Mark), {}});
        return text;
    }

private:
    std::vector<std::string> extensions_;
};

TEST(AssetServer, TheLongestClaimedExtensionChoosesTheLoader) {
    engine::log::CaptureSink logs;
    AppOptions options;
    options.after_loaders = [](engine::App& app) {
        engine::register_asset_loader(app, MarkLoader<'g'>({"gz"}));
        engine::register_asset_loader(app, MarkLoader<'t'>({"tar.gz"}));
    };
    AssetApp app(options);
    const std::pair<std::string, std::string> cases[] = {
        {"x.tar.gz", "t"}, {"dir.v2/x.tar.gz", "t"}, {"x.gz", "g"},
        {"x.b.gz", "g"},   {"x.b.tar.gz", "t"},      {"x.tar.gz#mark", "t"},
    };
    for (const auto& [path, mark] : cases) {
        SCOPED_TRACE(path);
        app.memory.insert(engine::AssetPath::parse(path)->path(), "x");
        Handle<Text> h = app.server().load<Text>(path);
        ASSERT_TRUE(app.until_loaded(h.id()));
        EXPECT_EQ(app.content(h), mark);
    }
    EXPECT_FALSE(logs.contains("duplicate asset loader"));
}

// Preregisters the text loader in its build step and loads with it at once; registers it in its finish step.
class LateTextPlugin final : public engine::Plugin {
public:
    LateTextPlugin(std::shared_ptr<asset_test::RunLog> runs, std::shared_ptr<Handle<Text>> early,
                   std::shared_ptr<engine::LoadState> state_before_finish)
        : runs_(std::move(runs)), early_(std::move(early)), state_before_finish_(std::move(state_before_finish)) {}

    void build(engine::App& app) override {
        engine::preregister_asset_loader<TextLoader>(app, {"txt"});
        *early_ = app.world().resource<engine::AssetServer>().load<Text>("early.txt");
    }
    void finish(engine::App& app) override {
        *state_before_finish_ = app.world().resource<engine::AssetServer>().load_state(early_->id());
        engine::register_asset_loader(app, TextLoader(runs_));
    }

private:
    std::shared_ptr<asset_test::RunLog> runs_;
    std::shared_ptr<Handle<Text>> early_;
    std::shared_ptr<engine::LoadState> state_before_finish_;
};

TEST(AssetServer, PreregisteredLoaderServesLoadsRequestedBeforeItsRegistration) {
    auto runs = std::make_shared<asset_test::RunLog>();
    auto early = std::make_shared<Handle<Text>>();
    auto before = std::make_shared<engine::LoadState>();
    engine::log::CaptureSink logs;
    AppOptions options;
    options.text_loader = false;
    options.files = {{"early.txt", "waited"}};
    options.after_loaders = [&](engine::App& app) { app.add_plugins(LateTextPlugin(runs, early, before)); };
    AssetApp app(options);
    EXPECT_EQ(before->kind, LoadStateKind::Loading);
    ASSERT_TRUE(app.until_loaded(early->id()));
    EXPECT_EQ(app.content(*early), "waited");
    EXPECT_EQ(runs->runs("early.txt"), 1);
    EXPECT_FALSE(logs.contains("duplicate preregistered asset loader"));
    EXPECT_FALSE(logs.contains("duplicate asset loader"));
}

TEST(AssetServer, ListsItsLoadersInTheOrderTheyWereFirstRegisteredOrReserved) {
    AppOptions options;
    options.text_loader = false;
    options.after_loaders = [](engine::App& app) { engine::preregister_asset_loader<TextLoader>(app, {"txt"}); };
    AssetApp app(options);
    auto loaders = app.server().loaders();
    ASSERT_EQ(loaders.size(), 3u);
    EXPECT_EQ(loaders[0], (engine::AssetLoaderInfo{std::string(engine::type_name<asset_test::CountLoader>()),
                                                   std::string(engine::type_name<Count>()),
                                                   {"txt", "cnt"},
                                                   true}));
    EXPECT_EQ(loaders[1].name, engine::type_name<asset_test::CaseLoader>());
    EXPECT_EQ(
        loaders[2],
        (engine::AssetLoaderInfo{
            std::string(engine::type_name<TextLoader>()), std::string(engine::type_name<Text>()), {"txt"}, false}));

    engine::register_asset_loader(app.app(), TextLoader(app.runs));
    loaders = app.server().loaders();
    ASSERT_EQ(loaders.size(), 3u);
    EXPECT_EQ(loaders[2].name, engine::type_name<TextLoader>());
    EXPECT_TRUE(loaders[2].registered);
}

// A load that waits for a preregistered loader has not started: when its handles go it ends, and its guard goes.
TEST(AssetServer, ALoadWaitingForAPreregisteredLoaderEndsWhenItsHandlesGo) {
    AppOptions options;
    options.text_loader = false;
    options.files = {{"a.txt", "A"}};
    options.after_loaders = [](engine::App& app) { engine::preregister_asset_loader<TextLoader>(app, {"txt"}); };
    AssetApp app(options);
    auto guard = std::make_shared<int>(1);
    std::weak_ptr<int> watch = guard;
    Handle<Text> a = app.server().load_acquire<Text>("a.txt", std::move(guard));
    app.update(2);
    EXPECT_EQ(app.server().load_state(a.id()).kind, LoadStateKind::Loading);
    EXPECT_FALSE(watch.expired());
    a = Handle<Text>();
    app.update(2);
    EXPECT_TRUE(watch.expired());
}

TEST(AssetServer, RegisteringAClaimedExtensionTwiceWarns) {
    engine::log::CaptureSink logs;
    AppOptions options;
    options.after_loaders = [](engine::App& app) { engine::register_asset_loader(app, asset_test::CountLoader()); };
    AssetApp app(options);
    auto lines = logs.find("duplicate asset loader");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(*lines[0].field("extensions"), "txt, cnt");
}

TEST(AssetServer, ResultsOfOneFrameAreStoredInRequestOrder) {
    AssetApp app;
    std::vector<Handle<Text>> handles;
    for (int i = 0; i < 200; ++i)
        app.memory.insert("n" + std::to_string(i) + ".txt", std::to_string(i));
    for (int i = 0; i < 200; ++i)
        handles.push_back(app.server().load<Text>("n" + std::to_string(i) + ".txt"));
    ASSERT_TRUE(app.update_until([&] { return app.texts().size() == 200; }));
    app.update();
    std::unordered_map<engine::AssetId<Text>, int> order;
    for (int i = 0; i < 200; ++i)
        order[handles[i].id()] = i;
    int last = -1;
    std::uint64_t frame = 0;
    for (const auto& e : app.recorded().text) {
        if (e.event.kind != AssetEventKind::Added)
            continue;
        if (e.frame != frame)
            last = -1;
        frame = e.frame;
        EXPECT_GT(order.at(e.event.id), last);
        last = order.at(e.event.id);
    }
}

TEST(AssetServer, DroppingTheLastHandleReleasesTheAsset) {
    AssetApp app;
    app.memory.insert("a.txt", "alpha");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    engine::AssetId<Text> id = a.id();
    a = Handle<Text>();
    app.update();
    EXPECT_EQ(app.recorded().kinds(id),
              (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::LoadedWithDependencies,
                                           AssetEventKind::Unused, AssetEventKind::Removed}));
    EXPECT_EQ(app.server().load_states(id), std::nullopt);
    EXPECT_EQ(app.server().get_handle<Text>(engine::AssetPath::parse("a.txt").value()), std::nullopt);
    Handle<Text> again = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(again.id()));
    EXPECT_NE(again.id(), id);
    EXPECT_EQ(app.runs->runs("a.txt"), 2);
}

TEST(AssetServer, AHandleMadeAgainBeforeTheDropIsSeenKeepsTheAsset) {
    AssetApp app;
    app.memory.insert("a.txt", "alpha");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    engine::AssetId<Text> id = a.id();
    a = Handle<Text>();
    auto again = app.server().get_id_handle(id);
    app.update(2);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->is_strong());
    EXPECT_EQ(app.content(*again->typed<Text>()), "alpha");
    EXPECT_TRUE(app.server().is_loaded(id));
}

TEST(AssetServer, ALoadNothingWantsIsCancelledAndKeepsItsGuardUntilItEnds) {
    AssetApp app;
    app.memory.insert("a.txt", "alpha");
    app.gate.hold("a.txt");
    auto guard = std::make_shared<int>(1);
    std::weak_ptr<int> watch = guard;
    Handle<Text> a = app.server().load_acquire<Text>("a.txt", std::move(guard));
    engine::AssetId<Text> id = a.id();
    ASSERT_TRUE(app.update_until([&] { return app.gate.waiting("a.txt") == 1; }));
    a = Handle<Text>();
    app.update(3);
    EXPECT_EQ(app.server().load_states(id), std::nullopt);
    // The read still runs, so the load has not ended.
    EXPECT_FALSE(watch.expired());
    app.gate.release("a.txt");
    ASSERT_TRUE(app.update_until([&] { return watch.expired(); }));
    app.update(3);
    EXPECT_EQ(app.runs->runs("a.txt"), 0);
    EXPECT_EQ(app.texts().size(), 0u);
    EXPECT_EQ(app.recorded().kinds(id), (std::vector<AssetEventKind>{AssetEventKind::Unused}));
}

TEST(AssetServer, TheDeferredLoadsOfALoadNothingWantsAreCancelled) {
    AssetApp app;
    app.memory.insert("a.txt", "dep: b.txt");
    app.memory.insert("b.txt", "B");
    app.gate.hold("b.txt");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.update_until([&] { return app.server().is_loaded(a.id()) && app.gate.waiting("b.txt") == 1; }));
    a = Handle<Text>();
    app.update(3);
    app.gate.release("b.txt");
    ASSERT_TRUE(app.update_until([&] { return app.gate.waiting("b.txt") == 0; }));
    app.update_for(std::chrono::milliseconds(200));
    EXPECT_EQ(app.runs->runs("b.txt"), 0);
    EXPECT_EQ(app.texts().size(), 0u);
}

TEST(AssetServer, AGuardIsHeldUntilTheLoadItStartedHasEnded) {
    AssetApp app;
    app.memory.insert("a.txt", "alpha");
    auto guard = std::make_shared<int>(1);
    std::weak_ptr<int> watch = guard;
    Handle<Text> a = app.server().load_acquire<Text>("a.txt", std::move(guard));
    EXPECT_FALSE(watch.expired());
    ASSERT_TRUE(app.update_until([&] { return watch.expired(); }));
    EXPECT_TRUE(app.server().is_loaded(a.id()));
    auto second = std::make_shared<int>(2);
    std::weak_ptr<int> second_watch = second;
    EXPECT_EQ(app.server().load_acquire<Text>("a.txt", std::move(second)), a);
    EXPECT_TRUE(second_watch.expired());
    auto failing = std::make_shared<int>(3);
    std::weak_ptr<int> failing_watch = failing;
    Handle<Text> missing = app.server().load_acquire<Text>("missing.txt", std::move(failing));
    ASSERT_TRUE(app.update_until([&] { return failing_watch.expired(); }));
    EXPECT_TRUE(app.server().load_state(missing.id()).is_failed());
}

TEST(AssetServer, LoadsMayBeRequestedFromOtherThreads) {
    AssetApp app;
    for (int i = 0; i < 16; ++i)
        app.memory.insert("t" + std::to_string(i % 4) + ".txt", "x");
    std::vector<Handle<Text>> handles(16);
    std::vector<std::thread> threads;
    engine::AssetServer server = app.server();
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] { handles[i] = server.load<Text>("t" + std::to_string(i % 4) + ".txt"); });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(handles[i], handles[i % 4]);
    ASSERT_TRUE(app.update_until([&] { return app.texts().size() == 4; }));
    EXPECT_EQ(app.runs->total(), 4);
}

TEST(AssetServerDeathTest, ASourceRegisteredAfterThePluginStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            AssetApp app;
            engine::register_asset_source(app.app(), engine::AssetSourceId("late"),
                                          engine::MemoryAssetSource().builder());
        },
        "asset source late was registered after the asset plugin was added");
}

}  // namespace
