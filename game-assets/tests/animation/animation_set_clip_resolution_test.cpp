// Clips that animation sets wait for: loaded sources become clips of the set, failed ones failed clips, the rest
// keep waiting in their order.
#include <gtest/gtest.h>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/animation/animation_asset_loading_plugin.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace {

using namespace kelvane_game_assets::animation;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

TEST(AnimationSetClipResolution, FinishedClipSourcesLeaveThePendingList) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"anims/walk.tq", "not a key-frame animation"}});
    AssetTestApp app(installation);
    app.app().add_plugins(AnimationAssetLoadingPlugin{});
    auto& clips = app.world().resource_mut<engine::Assets<AnimationClipSourceAsset>>().write();
    const auto loaded = clips.add(AnimationClipSourceAsset{});
    const auto failing = app.world().resource<engine::AssetServer>().load<AnimationClipSourceAsset>("anims/walk.tq");
    const auto waiting = engine::Handle<AnimationClipSourceAsset>::weak(engine::AssetId<AnimationClipSourceAsset>());

    AnimationSetAsset set;
    set.pending_clips = {{"wait1", waiting}, {"run", loaded}, {"walk", failing}, {"wait2", waiting}};
    const auto set_handle = app.world().resource_mut<engine::Assets<AnimationSetAsset>>().write().add(std::move(set));
    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        return world.resource<engine::Assets<AnimationSetAsset>>().get(set_handle)->pending_clips.size() == 2;
    }));
    const AnimationSetAsset& resolved = *app.world().resource<engine::Assets<AnimationSetAsset>>().get(set_handle);
    EXPECT_EQ(resolved.pending_clips[0].first, "wait1");
    EXPECT_EQ(resolved.pending_clips[1].first, "wait2");
    ASSERT_EQ(resolved.loaded_clips.size(), 1u);
    EXPECT_EQ(resolved.loaded_clips[0].name, "run");
    EXPECT_EQ(resolved.loaded_clips[0].source, loaded);
    EXPECT_EQ(resolved.failed_clips, (std::vector<std::string>{"walk"}));
}

}  // namespace
