#include "player-controls/input/game_input_plugin.hpp"

namespace kelvane_player_controls::input {

void GameInputPlugin::build(engine::App&) {}

}  // namespace kelvane_player_controls::input
