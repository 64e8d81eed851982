#include "game-assets/animation/animation_asset_loading_plugin.hpp"

namespace kelvane_game_assets::animation {

void AnimationAssetLoadingPlugin::build(engine::App&) {}

void AnimationAssetLoadingPlugin::finish(engine::App&) {}

}  // namespace kelvane_game_assets::animation
