// Completes the clips that animation sets wait for: a loaded clip source becomes a loaded clip of the set, with
// the settings of the set's definition of that name, and a failed one a failed clip.
#pragma once

#include "engine/app/app.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"

namespace kelvane_game_assets::animation {

// Runs every frame. Writes (and so marks modified, once per finished clip) only the sets whose requests finished;
// every request of a finished clip's name leaves the pending list, the others keep their order.
void complete_animation_set_clip_loads(engine::Res<engine::AssetServer> server,
                                       engine::Res<engine::Assets<AnimationClipSourceAsset>> clip_sources,
                                       engine::ResMut<engine::Assets<AnimationSetAsset>> sets);

}  // namespace kelvane_game_assets::animation
