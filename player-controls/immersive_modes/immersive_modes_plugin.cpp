#include "player-controls/immersive_modes/immersive_modes_plugin.hpp"

namespace kelvane_player_controls::immersive_modes {

void ImmersiveModesPlugin::build(engine::App&) {}

}  // namespace kelvane_player_controls::immersive_modes
