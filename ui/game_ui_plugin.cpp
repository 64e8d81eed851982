#include "ui/game_ui_plugin.hpp"

namespace kelvane_ui {

void GameUiPlugin::build(engine::App&) {}

}  // namespace kelvane_ui
