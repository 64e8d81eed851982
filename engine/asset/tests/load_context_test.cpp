// What a load does through its context: deferred loads that become dependencies (and the dependency and
// recursive-dependency states they drive), byte reads of other paths, direct loads, labelled sub-assets and
// "path#label" requests, and the asset's own path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "asset_test_support.hpp"

namespace {

using asset_test::AssetApp;
using asset_test::Count;
using asset_test::Text;
using engine::AssetEventKind;
using engine::AssetLoadError;
using engine::Handle;
using engine::LoadStateKind;

LoadStateKind own(AssetApp& app, const Handle<Text>& h) {
    return app.server().load_state(h.id()).kind;
}
LoadStateKind direct(AssetApp& app, const Handle<Text>& h) {
    return app.server().dependency_load_state(h.id()).kind;
}
LoadStateKind recursive(AssetApp& app, const Handle<Text>& h) {
    return app.server().recursive_dependency_load_state(h.id()).kind;
}

std::vector<engine::AssetId<Text>> loaded_with_dependencies(AssetApp& app) {
    std::vector<engine::AssetId<Text>> out;
    for (const auto& e : app.recorded().text)
        if (e.event.kind == AssetEventKind::LoadedWithDependencies)
            out.push_back(e.event.id);
    return out;
}

TEST(LoadContext, ChainIsRecursivelyLoadedOnlyOnceItsLastLinkIs) {
    AssetApp app;
    app.memory.insert("a.txt", "A\ndep: b.txt");
    app.memory.insert("b.txt", "B\ndep: c.txt");
    app.memory.insert("c.txt", "C");
    app.gate.hold("c.txt");
    Handle<Text> a = app.server().load<Text>("a.txt");
    auto b_path = engine::AssetPath::parse("b.txt").value();
    ASSERT_TRUE(app.update_until([&] {
        auto b = app.server().get_handle<Text>(b_path);
        return b && app.server().is_loaded(b->id()) && app.gate.waiting("c.txt") == 1;
    }));
    app.update(3);
    Handle<Text> b = app.texts().get(a)->deps.at(0);
    Handle<Text> c = app.texts().get(b)->deps.at(0);
    EXPECT_EQ(own(app, a), LoadStateKind::Loaded);
    EXPECT_EQ(direct(app, a), LoadStateKind::Loaded);
    EXPECT_EQ(recursive(app, a), LoadStateKind::Loading);
    EXPECT_EQ(own(app, b), LoadStateKind::Loaded);
    EXPECT_EQ(direct(app, b), LoadStateKind::Loading);
    EXPECT_EQ(recursive(app, b), LoadStateKind::Loading);
    EXPECT_EQ(own(app, c), LoadStateKind::Loading);
    EXPECT_TRUE(loaded_with_dependencies(app).empty());

    app.gate.release("c.txt");
    ASSERT_TRUE(app.update_until([&] { return app.server().is_loaded_with_dependencies(a.id()); }));
    EXPECT_EQ(recursive(app, b), LoadStateKind::Loaded);
    app.update();
    EXPECT_EQ(loaded_with_dependencies(app), (std::vector<engine::AssetId<Text>>{c.id(), b.id(), a.id()}));
}

TEST(LoadContext, AFailedLinkFailsTheRecursiveStateAbove) {
    AssetApp app;
    app.memory.insert("a.txt", "dep: b.txt");
    app.memory.insert("b.txt", "dep: c.txt");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.update_until([&] { return recursive(app, a) == LoadStateKind::Failed; }));
    Handle<Text> b = app.texts().get(a)->deps.at(0);
    Handle<Text> c = app.texts().get(b)->deps.at(0);
    EXPECT_EQ(own(app, c), LoadStateKind::Failed);
    EXPECT_EQ(own(app, b), LoadStateKind::Loaded);
    EXPECT_EQ(direct(app, b), LoadStateKind::Failed);
    EXPECT_EQ(own(app, a), LoadStateKind::Loaded);
    EXPECT_EQ(direct(app, a), LoadStateKind::Loaded);
    engine::LoadState state = app.server().recursive_dependency_load_state(a.id());
    ASSERT_NE(state.error, nullptr);
    EXPECT_EQ(state.error->path, "c.txt");
    EXPECT_EQ(state.error->kind, AssetLoadError::Kind::NotFound);
    EXPECT_FALSE(app.server().is_loaded_with_dependencies(a.id()));
}

TEST(LoadContext, AFailureBelowACycleClearsOnceItsCauseIsFixed) {
    AssetApp app;
    app.memory.insert("a.txt", "dep: b.txt");
    app.memory.insert("b.txt", "dep: a.txt\ndep: c.txt");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.update_until([&] { return recursive(app, a) == LoadStateKind::Failed; }));
    Handle<Text> b = app.texts().get(a)->deps.at(0);
    EXPECT_EQ(recursive(app, b), LoadStateKind::Failed);
    app.memory.insert("c.txt", "C");
    Handle<Text> c = app.server().load<Text>("c.txt");
    ASSERT_TRUE(app.until_loaded(c.id()));
    app.update();
    // Nothing below the cycle fails any more, and with every member loaded the cycle is complete.
    EXPECT_EQ(direct(app, b), LoadStateKind::Loaded);
    EXPECT_EQ(recursive(app, c), LoadStateKind::Loaded);
    EXPECT_EQ(recursive(app, a), LoadStateKind::Loaded);
    EXPECT_EQ(recursive(app, b), LoadStateKind::Loaded);
    EXPECT_TRUE(app.server().is_loaded_with_dependencies(a.id()));
}

// Members of a cycle wait for each other only while one of them, or something below them, is still loading.
TEST(LoadContext, ACycleIsLoadedWithItsDependenciesOnceEveryMemberIs) {
    AssetApp app;
    app.memory.insert("top.txt", "dep: a.txt");
    app.memory.insert("a.txt", "dep: b.txt");
    app.memory.insert("b.txt", "dep: c.txt\ndep: d.txt");
    app.memory.insert("c.txt", "dep: a.txt");
    app.memory.insert("d.txt", "D");
    app.gate.hold("d.txt");
    Handle<Text> top = app.server().load<Text>("top.txt");
    auto c_path = engine::AssetPath::parse("c.txt").value();
    ASSERT_TRUE(app.update_until([&] {
        auto c = app.server().get_handle<Text>(c_path);
        return c && app.server().is_loaded(c->id()) && app.gate.waiting("d.txt") == 1;
    }));
    app.update(3);
    Handle<Text> a = app.texts().get(top)->deps.at(0);
    EXPECT_EQ(recursive(app, a), LoadStateKind::Loading);
    EXPECT_EQ(recursive(app, top), LoadStateKind::Loading);
    app.gate.release("d.txt");
    ASSERT_TRUE(app.update_until([&] { return app.server().is_loaded_with_dependencies(top.id()); }));
    EXPECT_TRUE(app.server().is_loaded_with_dependencies(a.id()));
    app.update();
    const auto completed = loaded_with_dependencies(app);
    EXPECT_NE(std::find(completed.begin(), completed.end(), a.id()), completed.end());
    EXPECT_NE(std::find(completed.begin(), completed.end(), top.id()), completed.end());
}

TEST(LoadContext, DependenciesStayWhileTheirDependantIsKept) {
    AssetApp app;
    app.memory.insert("a.txt", "drop-dep: b.txt");
    app.memory.insert("b.txt", "B");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.update_until([&] { return app.server().is_loaded_with_dependencies(a.id()); }));
    auto b = app.server().get_handle<Text>(engine::AssetPath::parse("b.txt").value());
    ASSERT_TRUE(b.has_value());
    engine::AssetId<Text> b_id = b->id();
    b.reset();
    app.update(3);
    EXPECT_EQ(app.texts().get(b_id)->content, "B");
    a = Handle<Text>();
    app.update(3);
    EXPECT_EQ(app.texts().size(), 0u);
    EXPECT_EQ(app.recorded().kinds(b_id).back(), AssetEventKind::Removed);
}

TEST(LoadContext, ReadsOtherPathsAndKnowsItsOwn) {
    AssetApp app;
    app.memory.insert("dir/a.txt", "read: dir/data.bin\nread: absent.bin\npath");
    app.memory.insert("dir/data.bin", "[data]");
    Handle<Text> a = app.server().load<Text>("dir\\a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    EXPECT_EQ(app.content(a), "[data]<missing>dir/a.txt");
    EXPECT_EQ(app.texts().size(), 1u);
}

TEST(LoadContext, DirectLoadsRunInsideTheLoadAndStoreNothing) {
    AssetApp app;
    app.memory.insert("a.txt", "A+\ndirect: b.txt");
    app.memory.insert("b.txt", "B\nlabel: inner=I");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    EXPECT_EQ(app.content(a), "A+B");
    EXPECT_EQ(app.runs->runs("b.txt"), 1);
    app.update(3);
    EXPECT_EQ(app.server().get_handle<Text>(engine::AssetPath::parse("b.txt").value()), std::nullopt);
    EXPECT_EQ(app.texts().size(), 1u);
}

TEST(LoadContext, DirectLoadsThatLeadBackFail) {
    AssetApp app;
    app.memory.insert("a.txt", "direct: b.txt");
    app.memory.insert("b.txt", "direct: a.txt");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_settled(a.id()));
    engine::LoadState state = app.server().load_state(a.id());
    ASSERT_TRUE(state.is_failed());
    EXPECT_NE(state.error->detail.find("direct loads lead back to a.txt"), std::string::npos) << state.error->detail;
}

TEST(LoadContext, TheSubAssetsOfADirectLoadBelongToTheOuterFile) {
    AssetApp app;
    app.memory.insert("a.txt", "A\ndirect-label: part=b.txt");
    app.memory.insert("b.txt", "B\nlabel: inner=I");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    app.update();
    auto inner = app.server().get_handle<Text>(engine::AssetPath::parse("a.txt#inner").value());
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(app.content(*inner), "I");
    EXPECT_EQ(app.content(app.server().load<Text>("a.txt#part")), "B");
    EXPECT_EQ(app.server().get_handle<Text>(engine::AssetPath::parse("b.txt#inner").value()), std::nullopt);

    // Loading the inner file on its own leaves the outer file's sub-asset as it is.
    app.memory.insert("b.txt", "B2\nlabel: inner=J");
    Handle<Text> b = app.server().load<Text>("b.txt");
    ASSERT_TRUE(app.until_loaded(b.id()));
    app.update();
    EXPECT_EQ(app.content(*inner), "I");
    EXPECT_EQ(app.content(app.server().load<Text>("b.txt#inner")), "J");
}

TEST(LoadContext, DirectLoadsNestAtMost32Deep) {
    AssetApp app;
    for (int i = 0; i < 40; ++i)
        app.memory.insert("d" + std::to_string(i) + ".txt", "direct: d" + std::to_string(i + 1) + ".txt");
    app.memory.insert("d40.txt", "end");
    Handle<Text> deep = app.server().load<Text>("d8.txt");
    Handle<Text> too_deep = app.server().load<Text>("d0.txt");
    ASSERT_TRUE(app.until_settled(deep.id()));
    ASSERT_TRUE(app.until_settled(too_deep.id()));
    EXPECT_EQ(app.content(deep), "end");
    engine::LoadState state = app.server().load_state(too_deep.id());
    ASSERT_TRUE(state.is_failed());
    EXPECT_NE(state.error->detail.find("direct loads nest deeper than 32"), std::string::npos) << state.error->detail;
}

TEST(LoadContext, ASubAssetAskedForWhileItsFileLoadsOutlivesTheFilesLastHandle) {
    AssetApp app;
    app.memory.insert("s.text", "label: x=1\nread: block.bin");
    app.gate.hold("block.bin");
    Handle<Text> file = app.server().load<Text>("s.text");
    // The running load has added the label and waits for its read.
    ASSERT_TRUE(app.update_until([&] { return app.gate.waiting("block.bin") == 1; }));
    Handle<Text> x = app.server().load<Text>("s.text#x");
    file = Handle<Text>();
    app.update(3);
    app.gate.release("block.bin");
    ASSERT_TRUE(app.until_settled(x.id()));
    EXPECT_TRUE(app.server().is_loaded(x.id()));
    EXPECT_EQ(app.content(x), "1");
    app.update(3);
    EXPECT_EQ(app.texts().size(), 1u);
}

// A handle to a sub-asset that the running load has announced, taken with get_handle, is settled by that load
// whether the file's own handles go meanwhile or the load fails after announcing it.
TEST(LoadContext, ASubAssetTakenWithGetHandleWhileItsFileLoadsIsSettledByThatLoad) {
    for (bool load_fails : {false, true}) {
        SCOPED_TRACE(load_fails);
        AssetApp app;
        app.memory.insert("s.text", load_fails ? "label: x=1\nneed: block.bin" : "label: x=1\nread: block.bin");
        app.memory.insert("block.bin", "");
        app.gate.hold("block.bin");
        Handle<Text> file = app.server().load<Text>("s.text");
        ASSERT_TRUE(app.update_until([&] { return app.gate.waiting("block.bin") == 1; }));
        if (load_fails)
            app.memory.remove("block.bin");
        auto x = app.server().get_handle<Text>(engine::AssetPath::parse("s.text#x").value());
        ASSERT_TRUE(x.has_value());
        file = Handle<Text>();
        app.update(3);
        app.gate.release("block.bin");
        ASSERT_TRUE(app.until_settled(x->id()));
        if (load_fails) {
            EXPECT_EQ(app.server().load_state(x->id()).error->path, "s.text");
        } else {
            EXPECT_TRUE(app.server().is_loaded(x->id()));
            EXPECT_EQ(app.content(*x), "1");
        }
    }
}

TEST(LoadContext, LabelledSubAssetsAreAddressedByPathAndLabel) {
    AssetApp app;
    app.memory.insert("s.text", "S\nlabel: first=1\nlabel: second=2\ncount: lines=7");
    Handle<Text> first = app.server().load<Text>("s.text#first");
    // Joins the load the label request started.
    Handle<Text> file = app.server().load<Text>("s.text");
    ASSERT_TRUE(app.until_loaded(first.id()));
    EXPECT_EQ(app.content(first), "1");
    ASSERT_NE(first.path(), nullptr);
    EXPECT_EQ(first.path()->to_string(), "s.text#first");
    Handle<Text> second = app.server().load<Text>("s.text#second");
    Handle<Count> lines = app.server().load<Count>("s.text#lines");
    app.update();
    EXPECT_TRUE(app.server().is_loaded(file.id()));
    EXPECT_EQ(app.content(file), "S");
    EXPECT_EQ(app.content(second), "2");
    EXPECT_EQ(app.counts().get(lines)->value, 7);
    EXPECT_EQ(app.runs->runs("s.text"), 1);
    EXPECT_EQ(app.texts().size(), 3u);
}

TEST(LoadContext, AMissingLabelFailsOnlyItsRequest) {
    AssetApp app;
    app.memory.insert("s.text", "label: there=1\ncount: n=2");
    // Asked while the file loads, asked of the loaded file, and asked with another type than the label has.
    Handle<Text> early = app.server().load<Text>("s.text#absent");
    Handle<Text> file = app.server().load<Text>("s.text");
    ASSERT_TRUE(app.until_settled(early.id()));
    Handle<Text> late = app.server().load<Text>("s.text#also-absent");
    Handle<Count> wrong_type = app.server().load<Count>("s.text#there");
    ASSERT_TRUE(app.until_settled(late.id()));
    ASSERT_TRUE(app.until_settled(wrong_type.id()));
    for (engine::UntypedAssetId id : {early.id().untyped(), late.id().untyped(), wrong_type.id().untyped()}) {
        engine::LoadState state = app.server().load_state(id);
        ASSERT_TRUE(state.is_failed());
        EXPECT_EQ(state.error->kind, AssetLoadError::Kind::MissingLabel);
    }
    EXPECT_EQ(app.server().load_state(wrong_type.id()).error->message(),
              "s.text#there: the file has no sub-asset labelled \"there\" of type asset_test::Count");
    auto there = app.server().get_handle<Text>(engine::AssetPath::parse("s.text#there").value());
    ASSERT_TRUE(there.has_value());
    EXPECT_TRUE(app.server().is_loaded(there->id()));
    EXPECT_TRUE(app.server().is_loaded(file.id()));
    EXPECT_EQ(app.runs->runs("s.text"), 1);
}

TEST(LoadContext, ASubAssetOfAFileSeveralLoaderTypesClaimNeedsTheFileFirst) {
    AssetApp app;
    app.memory.insert("s.txt", "label: x=1");
    Handle<Text> alone = app.server().load<Text>("s.txt#x");
    ASSERT_TRUE(app.until_settled(alone.id()));
    engine::LoadState state = app.server().load_state(alone.id());
    ASSERT_TRUE(state.is_failed());
    EXPECT_EQ(state.error->kind, AssetLoadError::Kind::AmbiguousLoader);
    EXPECT_NE(state.error->detail.find("(asset_test::Text, asset_test::Count) claim extension \"txt\""),
              std::string::npos)
        << state.error->detail;

    Handle<Text> file = app.server().load<Text>("s.txt");
    Handle<Text> after = app.server().load<Text>("s.txt#x");
    EXPECT_EQ(after, alone);
    ASSERT_TRUE(app.until_loaded(after.id()));
    EXPECT_EQ(app.content(after), "1");
}

TEST(LoadContext, AFailedFileFailsTheLabelsAskedOfIt) {
    AssetApp app;
    app.memory.insert("s.text", "label: x=1\nfail: broken");
    Handle<Text> x = app.server().load<Text>("s.text#x");
    ASSERT_TRUE(app.until_settled(x.id()));
    engine::LoadState state = app.server().load_state(x.id());
    ASSERT_TRUE(state.is_failed());
    EXPECT_EQ(state.error->kind, AssetLoadError::Kind::LoaderFailed);
    EXPECT_EQ(state.error->path, "s.text");
    app.update(3);
    EXPECT_EQ(app.texts().size(), 0u);
}

TEST(LoadContext, ANestedSubAssetHasItsOwnDependencies) {
    AssetApp app;
    app.memory.insert("s.text", "S\nscoped: part=dep.txt");
    app.memory.insert("dep.txt", "D");
    app.gate.hold("dep.txt");
    Handle<Text> part = app.server().load<Text>("s.text#part");
    Handle<Text> file = app.server().load<Text>("s.text");
    ASSERT_TRUE(app.until_loaded(part.id()));
    EXPECT_EQ(recursive(app, part), LoadStateKind::Loading);
    EXPECT_EQ(recursive(app, file), LoadStateKind::Loading);
    app.gate.release("dep.txt");
    ASSERT_TRUE(app.update_until([&] { return app.server().is_loaded_with_dependencies(file.id()); }));
    EXPECT_EQ(recursive(app, part), LoadStateKind::Loaded);
    EXPECT_EQ(app.content(app.texts().get(part)->deps.at(0)), "D");
}

TEST(LoadContext, SubAssetsGoWithTheirFile) {
    AssetApp app;
    app.memory.insert("s.txt", "label: x=1\nlabel: y=2");
    Handle<Text> file = app.server().load<Text>("s.txt");
    ASSERT_TRUE(app.until_loaded(file.id()));
    app.update();
    ASSERT_EQ(app.texts().size(), 3u);
    file = Handle<Text>();
    app.update(3);
    EXPECT_EQ(app.texts().size(), 0u);
}

TEST(LoadContext, ASubAssetAskedForAloneOutlivesItsFile) {
    AssetApp app;
    app.memory.insert("s.text", "label: x=1\nlabel: y=2");
    Handle<Text> x = app.server().load<Text>("s.text#x");
    ASSERT_TRUE(app.until_loaded(x.id()));
    app.update(3);
    EXPECT_EQ(app.texts().size(), 1u);
    EXPECT_EQ(app.content(x), "1");
}

TEST(LoadContext, AnEmptyLabelFailsTheLoad) {
    AssetApp app;
    app.memory.insert("s.txt", "label: =1");
    Handle<Text> file = app.server().load<Text>("s.txt");
    ASSERT_TRUE(app.until_settled(file.id()));
    engine::LoadState state = app.server().load_state(file.id());
    ASSERT_TRUE(state.is_failed());
    EXPECT_EQ(state.error->detail, "the loader added a sub-asset with an empty label");
}

// Holds handles its loader took from the server itself, not through the load context: one strong or weak handle per
// line "strong: path" or "weak: path", and no handle for "none".
struct Linked {
    std::vector<std::optional<Handle<Text>>> links;

    void visit_dependencies(const std::function<void(const engine::UntypedHandle&)>& visit) const {
        for (const auto& link : links)
            if (link)
                visit(link->untyped());
    }
};

// The loader reaches the server through a slot the test empties at its end: a server held by its own loader would
// never go.
using ServerSlot = std::shared_ptr<std::optional<engine::AssetServer>>;

class LinkedLoader final : public engine::AssetLoader<Linked> {
public:
    explicit LinkedLoader(ServerSlot server) : server_(std::move(server)) {}
    std::vector<std::string> extensions() const override { return {"links"}; }
    tl::expected<Linked, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                        engine::LoadContext&) const override {
        auto bytes = reader.read_to_end();
        if (!bytes)
            return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
        Linked linked;
        std::istringstream lines(asset_test::as_text(*bytes));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("strong: ", 0) == 0)
                linked.links.emplace_back((*server_)->load<Text>(line.substr(8)));
            else if (line.rfind("weak: ", 0) == 0)
                linked.links.emplace_back((*server_)->load<Text>(line.substr(6)).clone_weak());
            else
                linked.links.emplace_back();
        }
        return linked;
    }

private:
    ServerSlot server_;
};

TEST(LoadContext, StrongHandlesAnAssetVisitsBecomeItsDependenciesWeakAndAbsentOnesDoNot) {
    auto server = std::make_shared<std::optional<engine::AssetServer>>();
    asset_test::AppOptions options;
    options.after_loaders = [&](engine::App& app) {
        *server = app.world().resource<engine::AssetServer>();
        engine::init_asset<Linked>(app);
        engine::register_asset_loader(app, LinkedLoader(server));
    };
    AssetApp app(options);
    app.memory.insert("a.links", "strong: b.txt\nnone");
    app.memory.insert("w.links", "weak: c.txt\nnone");
    app.memory.insert("b.txt", "B");
    app.memory.insert("c.txt", "C");
    app.gate.hold("b.txt");
    app.gate.hold("c.txt");
    Handle<Text> c = app.server().load<Text>("c.txt");
    Handle<Linked> a = app.server().load<Linked>("a.links");
    Handle<Linked> w = app.server().load<Linked>("w.links");
    ASSERT_TRUE(app.update_until([&] { return app.server().is_loaded(a.id()) && app.server().is_loaded(w.id()); }));
    EXPECT_EQ(app.server().recursive_dependency_load_state(a.id()).kind, LoadStateKind::Loading);
    EXPECT_TRUE(app.server().is_loaded_with_dependencies(w.id()));
    app.gate.release("b.txt");
    ASSERT_TRUE(app.update_until([&] { return app.server().is_loaded_with_dependencies(a.id()); }));
    app.gate.release("c.txt");
    server->reset();
}

}  // namespace
