#include "world/animation_playback/animation_playback_plugin.hpp"

namespace kelvane_world::animation_playback {

void AnimationPlaybackPlugin::build(engine::App&) {}

}  // namespace kelvane_world::animation_playback
