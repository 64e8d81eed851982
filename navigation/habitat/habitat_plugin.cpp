#include "navigation/habitat/habitat_plugin.hpp"

namespace kelvane_navigation::habitat {

void HabitatPlugin::build(engine::App&) {}

}  // namespace kelvane_navigation::habitat
