// Completes the clips that animation sets wait for: a loaded clip source becomes a loaded clip of the set, a
// failed one a failed clip.
#pragma once

#include "engine/app/app.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/animation/animation_set_asset_types.hpp"

namespace kelvane_game_assets::animation {

// Writes only the sets whose pending clips finished; sets with nothing finished stay unmodified.
void resolve_pending_animation_set_clips(engine::Res<engine::AssetServer> server,
                                         engine::Res<engine::Assets<AnimationClipSourceAsset>> clip_sources,
                                         engine::ResMut<engine::Assets<AnimationSetAsset>> sets);

}  // namespace kelvane_game_assets::animation
