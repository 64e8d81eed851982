#include "progression/progression/progression_plugin.hpp"

namespace kelvane_progression::progression {

void ProgressionPlugin::build(engine::App&) {}

}  // namespace kelvane_progression::progression
