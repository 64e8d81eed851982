#include "game-assets/animation/animation_asset_loading_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/animation/animation_clip_source_asset_loading.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"
#include "game-assets/animation/animation_set_clip_resolution.hpp"
#include "game-assets/animation/animation_set_source_asset_loading.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::animation {

// Sets load from here on; clip loads asked for before the finish step wait for their loader.
void AnimationAssetLoadingPlugin::build(engine::App& app) {
    engine::init_asset<AnimationSetAsset>(app);
    engine::init_asset<AnimationClipSourceAsset>(app);
    engine::register_asset_loader(
        app, AnimationSetSourceAssetLoader(app.world().resource<asset_source::InstallationAssetSource>()));
    engine::preregister_asset_loader<AnimationClipSourceAssetLoader>(app, {"tq", "kf"});
    app.add_systems(engine::PreUpdate, complete_animation_set_clip_loads);
}

void AnimationAssetLoadingPlugin::finish(engine::App& app) {
    engine::register_asset_loader(
        app, AnimationClipSourceAssetLoader(app.world().resource<asset_source::InstallationAssetSource>()));
}

}  // namespace kelvane_game_assets::animation
