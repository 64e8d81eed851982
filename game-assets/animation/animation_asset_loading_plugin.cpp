#include "game-assets/animation/animation_asset_loading_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"
#include "game-assets/animation/animation_set_clip_resolution.hpp"

namespace kelvane_game_assets::animation {

void AnimationAssetLoadingPlugin::build(engine::App& app) {
    engine::init_asset<AnimationSetAsset>(app);
    engine::init_asset<AnimationClipSourceAsset>(app);
    app.add_systems(engine::PreUpdate, resolve_pending_animation_set_clips);
}

void AnimationAssetLoadingPlugin::finish(engine::App&) {}

}  // namespace kelvane_game_assets::animation
