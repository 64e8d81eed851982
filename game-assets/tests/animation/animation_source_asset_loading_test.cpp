// The animation set and clip loaders through the real asset server over an in-memory archive: which reading a set
// file gets, the text keys beside a clip, and the visible failure of what the program cannot convert yet.
#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/type_info.hpp"
#include "game-assets/animation/animation_asset_loading_plugin.hpp"
#include "game-assets/animation/animation_clip_source_asset_loading.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"
#include "game-assets/animation/animation_set_source_asset_loading.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace kelvane_game_assets::animation;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

constexpr const char* kTextKeys = R"(<keys><key text="snd step" frame="3"/><key text="kill" time="1.5"/></keys>)";

// The load error's detail, or why there is none.
std::string failure_of(const engine::AssetServer& server, engine::UntypedAssetId id) {
    const auto state = server.load_state(id);
    return state.is_failed() && state.error ? state.error->detail : std::string("not failed");
}

bool settled(engine::World& world, const std::vector<engine::UntypedAssetId>& ids) {
    const auto& server = world.resource<engine::AssetServer>();
    return std::all_of(ids.begin(), ids.end(), [&](engine::UntypedAssetId id) {
        return server.load_state(id).is_loaded() || server.load_state(id).is_failed();
    });
}

TEST(AnimationSourcePaths, TextKeysLieBesideTheClipUnderTheTxtkeysExtension) {
    using animation_clip_source_asset_loading::animation_text_key_path;
    const std::pair<const char*, const char*> cases[] = {
        {"anims/walk.tq", "anims/walk.txtkeys"},
        {"anims/Walk.KF", "anims/Walk.txtkeys"},
        {"anims/walk.run.tq", "anims/walk.run.txtkeys"},
        {"anims.v2/walk", "anims.v2/walk.txtkeys"},
        {"anims/.tq", "anims/.tq.txtkeys"},
        {"walk.", "walk.txtkeys"},
    };
    for (const auto& [clip, keys] : cases)
        EXPECT_EQ(animation_text_key_path(clip), keys) << clip;
}

TEST(AnimationSourcePaths, OnlyTheKfmExtensionInAnyCaseIsReadAsAKeyFrameModelFile) {
    using animation_set_source_asset_loading::is_key_frame_model_path;
    const std::pair<const char*, bool> cases[] = {
        {"models/bear.kfm", true},   {"models/bear.KFM", true}, {"models/bear.Kfm", true},  {"models/bear.tqm", false},
        {"models/bear.kfmx", false}, {"models/.kfm", false},    {"models.kfm/bear", false}, {"models/bear.xml", false},
    };
    for (const auto& [path, key_frame] : cases)
        EXPECT_EQ(is_key_frame_model_path(path), key_frame) << path;
}

TEST(AnimationAssetLoadingPlugin, RegistersItsLoadersUnderTheirModulePathsWithoutDuplicateWarnings) {
    EXPECT_EQ(engine::type_name<AnimationSetSourceAssetLoader>(),
              "kelvane_game_assets::animation::animation_set_source_asset_loading::AnimationSetSourceAssetLoader");
    EXPECT_EQ(engine::type_name<AnimationClipSourceAssetLoader>(),
              "kelvane_game_assets::animation::animation_clip_source_asset_loading::AnimationClipSourceAssetLoader");
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    TestInstallation installation;
    AssetTestApp app(installation);
    app.app().add_plugins(AnimationAssetLoadingPlugin{});
    app.update();
    EXPECT_EQ(logs.count("duplicate asset loader"), 0u);
    EXPECT_EQ(logs.count("duplicate preregistered asset loader"), 0u);
}

TEST(AnimationAssetLoadingPlugin, SetFilesFailNamingTheReadingTheyNeed) {
    TestInstallation installation;
    installation.archive("x300_000.fpk",
                         {{"models/bear.tqm", "<tqm modelname=\"bear.nif\"/>"}, {"models/bear.kfm", "KFM text"}});
    AssetTestApp app(installation);
    app.app().add_plugins(AnimationAssetLoadingPlugin{});
    kelvane_game_assets::asset_source::begin_asset_read_statistics(app.source());
    const auto& server = app.world().resource<engine::AssetServer>();
    const auto description = server.load<AnimationSetAsset>("models/bear.tqm");
    const auto key_frame_model = server.load<AnimationSetAsset>("models/bear.kfm");
    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        return settled(world, {description.id().untyped(), key_frame_model.id().untyped()});
    }));
    EXPECT_TRUE(
        failure_of(server, description.id().untyped())
            .ends_with("model description models/bear.tqm cannot be read as an animation set: not supported yet"))
        << failure_of(server, description.id().untyped());
    EXPECT_TRUE(failure_of(server, key_frame_model.id().untyped())
                    .ends_with("key-frame model file models/bear.kfm cannot be read: not supported yet"))
        << failure_of(server, key_frame_model.id().untyped());
    const auto statistics = kelvane_game_assets::asset_source::take_asset_read_statistics(app.source());
    ASSERT_EQ(statistics.by_loader.count("animation_set"), 1u);
    EXPECT_EQ(statistics.by_loader.at("animation_set").reads, 2u);
}

TEST(AnimationAssetLoadingPlugin, ClipsAskedForBeforeTheFinishStepReachTheirLoaderAndFailAtConversion) {
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"anims/walk.tq", "key frames"},
                                          {"anims/walk.txtkeys", kTextKeys},
                                          {"anims/run.kf", "key frames"},
                                          {"anims/trip.tq", "key frames"},
                                          {"anims/trip.txtkeys", "<keys><key></keys>"}});
    AssetTestApp app(installation);
    app.app().add_plugins(AnimationAssetLoadingPlugin{});
    kelvane_game_assets::asset_source::begin_asset_read_statistics(app.source());
    // Asked for in the build phase: the clip loader is only preregistered until the first update finishes plugins.
    const auto& server = app.world().resource<engine::AssetServer>();
    const auto walk = server.load<AnimationClipSourceAsset>("anims/walk.tq");
    const auto run = server.load<AnimationClipSourceAsset>("anims/run.kf");
    const auto trip = server.load<AnimationClipSourceAsset>("anims/trip.tq");
    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        return settled(world, {walk.id().untyped(), run.id().untyped(), trip.id().untyped()});
    }));

    struct Case {
        engine::UntypedAssetId id;
        const char* error;
    };
    const Case cases[] = {
        // With text keys beside it, and without: both get as far as the conversion.
        {walk.id().untyped(), "key-frame animation anims/walk.tq cannot be converted: not supported yet"},
        {run.id().untyped(), "key-frame animation anims/run.kf cannot be converted: not supported yet"},
        // Text keys that do not parse fail the clip before it is converted.
        {trip.id().untyped(), "anims/trip.txtkeys"},
    };
    for (const Case& c : cases) {
        const std::string failure = failure_of(server, c.id);
        EXPECT_EQ(server.load_state(c.id).error->kind, engine::AssetLoadError::Kind::LoaderFailed) << failure;
        EXPECT_NE(failure.find(c.error), std::string::npos) << failure;
    }
    EXPECT_EQ(failure_of(server, trip.id().untyped()).find("cannot be converted"), std::string::npos);
    const auto statistics = kelvane_game_assets::asset_source::take_asset_read_statistics(app.source());
    ASSERT_EQ(statistics.by_loader.count("animation_clip"), 1u);
    EXPECT_EQ(statistics.by_loader.at("animation_clip").reads, 3u);
}

// What a clip's text-key reading gives, shown through a loader that keeps the keys it read.
struct ClipTextKeys {
    std::vector<kelvane_game_assets::source_document::AnimationTextKey> keys;
};

class ClipTextKeyLoader final : public engine::AssetLoader<ClipTextKeys> {
public:
    std::vector<std::string> extensions() const override { return {"clip"}; }
    tl::expected<ClipTextKeys, engine::AssetLoaderError> load(engine::Reader&, const engine::NoSettings&,
                                                              engine::LoadContext& context) const override {
        auto keys = animation_clip_source_asset_loading::read_clip_text_keys(context, context.path().path());
        if (!keys)
            return tl::unexpected(keys.error());
        return ClipTextKeys{std::move(*keys)};
    }
};

TEST(ClipTextKeys, AreReadFromTheFileBesideTheClipAndAreEmptyWithoutIt) {
    TestInstallation installation;
    installation.archive("x300_000.fpk", {{"anims/walk.clip", ""},
                                          {"anims/walk.txtkeys", kTextKeys},
                                          {"anims/run.clip", ""},
                                          {"anims/binary.clip", ""},
                                          {"anims/binary.txtkeys", std::string("\x01\0\0\0<keys/>", 11)}});
    AssetTestApp app(installation);
    engine::init_asset<ClipTextKeys>(app.app());
    engine::register_asset_loader(app.app(), ClipTextKeyLoader{});
    const auto& server = app.world().resource<engine::AssetServer>();
    const auto walk = server.load<ClipTextKeys>("anims/walk.clip");
    const auto run = server.load<ClipTextKeys>("anims/run.clip");
    const auto binary = server.load<ClipTextKeys>("anims/binary.clip");
    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        return settled(world, {walk.id().untyped(), run.id().untyped(), binary.id().untyped()});
    }));
    const auto& loaded = app.world().resource<engine::Assets<ClipTextKeys>>();
    ASSERT_NE(loaded.get(walk), nullptr) << failure_of(server, walk.id().untyped());
    ASSERT_EQ(loaded.get(walk)->keys.size(), 2u);
    EXPECT_EQ(loaded.get(walk)->keys[0].text, "snd step");
    EXPECT_EQ(loaded.get(walk)->keys[0].frame, 3.0f);
    EXPECT_EQ(loaded.get(walk)->keys[1].time, 1.5f);
    ASSERT_NE(loaded.get(run), nullptr) << failure_of(server, run.id().untyped());
    EXPECT_TRUE(loaded.get(run)->keys.empty());
    ASSERT_NE(loaded.get(binary), nullptr) << failure_of(server, binary.id().untyped());
    EXPECT_TRUE(loaded.get(binary)->keys.empty());
}

}  // namespace
