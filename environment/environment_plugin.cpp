#include "environment/environment_plugin.hpp"

namespace kelvane_environment {

void EnvironmentPlugin::build(engine::App&) {}

}  // namespace kelvane_environment
