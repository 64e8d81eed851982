// Clips that animation sets wait for: loaded sources become clips of the set with their definition's settings,
// failed ones failed clips, the rest keep waiting in their order; only sets that changed are marked modified.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/animation/animation_clip_source_asset_loading.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"
#include "game-assets/animation/animation_set_clip_resolution.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"

namespace {

using namespace kelvane_game_assets::animation;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;

using ClipHandle = engine::Handle<AnimationClipSourceAsset>;

// The set of every Modified event, as the asset plugin sends them.
struct SetModifications {
    std::vector<engine::AssetId<AnimationSetAsset>> sets;

    long count(engine::AssetId<AnimationSetAsset> id) const { return std::count(sets.begin(), sets.end(), id); }
};

void count_set_modifications(engine::MessageReader<engine::AssetEvent<AnimationSetAsset>> events,
                             engine::ResMut<SetModifications> modifications) {
    for (const auto& event : events.read())
        if (event.kind == engine::AssetEventKind::Modified)
            modifications.write().sets.push_back(event.id);
}

TEST(AnimationSetClipCompletion, FinishedRequestsLeaveThePendingListOncePerName) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"anims/idle.tq", "key frames"}, {"anims/jump.unclaimed", "key frames"}});
    AssetTestApp app(installation);
    engine::init_asset<AnimationSetAsset>(app.app());
    engine::init_asset<AnimationClipSourceAsset>(app.app());
    // Never registered: a clip load stays in progress for the whole test.
    engine::preregister_asset_loader<AnimationClipSourceAssetLoader>(app.app(), {"tq"});
    app.app().init_resource<SetModifications>();
    app.app().add_systems(engine::PreUpdate, complete_animation_set_clip_loads);
    app.app().add_systems(engine::Last, count_set_modifications);

    auto& server = app.world().resource<engine::AssetServer>();
    auto& clips = app.world().resource_mut<engine::Assets<AnimationClipSourceAsset>>().write();
    const ClipHandle loaded = clips.add(AnimationClipSourceAsset{});
    const ClipHandle loading = server.load<AnimationClipSourceAsset>("anims/idle.tq");
    const ClipHandle failing = server.load<AnimationClipSourceAsset>("anims/jump.unclaimed");
    const ClipHandle absent = ClipHandle::weak(engine::AssetId<AnimationClipSourceAsset>());

    AnimationClipSettings run_settings;
    run_settings.speed = 1.5f;
    run_settings.explicit_use_only = true;
    run_settings.other_attributes = {{"blend", "0.2"}};
    AnimationSetAsset set;
    set.clip_sources = {{"Run", "anims/other.tq", {}}, {"run", "anims/run.tq", run_settings}, {"run", "x.tq", {}}};
    set.pending_clips = {{"idle", loading}, {"run", loaded},  {"jump", failing}, {"sit", loaded},
                         {"run", loaded},   {"wave", loaded}, {"wave", failing}, {"rest", absent}};
    auto& sets = app.world().resource_mut<engine::Assets<AnimationSetAsset>>().write();
    const auto changing = sets.add(std::move(set));
    const auto idle_only = sets.add(AnimationSetAsset{{}, {}, {{"idle", loading}}, {}});

    ASSERT_TRUE(app.run_until([&](engine::World& world) {
        return world.resource<engine::Assets<AnimationSetAsset>>().get(changing)->pending_clips.size() == 2 &&
               world.resource<SetModifications>().count(changing.id()) > 0;
    }));
    app.update(3);

    const AnimationSetAsset& resolved = *app.world().resource<engine::Assets<AnimationSetAsset>>().get(changing);
    ASSERT_EQ(resolved.pending_clips.size(), 2u);
    EXPECT_EQ(resolved.pending_clips[0].first, "idle");
    EXPECT_EQ(resolved.pending_clips[1].first, "rest");
    // Each name once, with the first definition of exactly that name, or every setting absent without one.
    ASSERT_EQ(resolved.loaded_clips.size(), 3u);
    EXPECT_EQ(resolved.loaded_clips[0].name, "run");
    EXPECT_EQ(resolved.loaded_clips[0].settings, run_settings);
    EXPECT_EQ(resolved.loaded_clips[0].source, loaded);
    EXPECT_EQ(resolved.loaded_clips[1].name, "sit");
    EXPECT_EQ(resolved.loaded_clips[1].settings, AnimationClipSettings{});
    EXPECT_EQ(resolved.loaded_clips[2].name, "wave");
    // A name whose source loaded under one request is not also failed by another.
    EXPECT_EQ(resolved.failed_clips, (std::vector<std::string>{"jump"}));

    const auto& modifications = app.world().resource<SetModifications>();
    EXPECT_EQ(modifications.count(changing.id()), 4);
    EXPECT_EQ(modifications.count(idle_only.id()), 0);
    EXPECT_EQ(app.world().resource<engine::Assets<AnimationSetAsset>>().get(idle_only)->pending_clips.size(), 1u);
}

}  // namespace
