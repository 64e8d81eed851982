#include "player-controls/camera/zoo_camera_plugin.hpp"

namespace kelvane_player_controls::camera {

void ZooCameraPlugin::build(engine::App&) {}

}  // namespace kelvane_player_controls::camera
