#include "navigation/locomotion/locomotion_plugin.hpp"

namespace kelvane_navigation::locomotion {

void LocomotionPlugin::build(engine::App&) {}

}  // namespace kelvane_navigation::locomotion
