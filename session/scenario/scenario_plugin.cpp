#include "session/scenario/scenario_plugin.hpp"

namespace kelvane_session::scenario {

void ScenarioPlugin::build(engine::App&) {}

}  // namespace kelvane_session::scenario
