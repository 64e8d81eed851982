#include "animals/animal_behavior/animal_behavior_execution_plugin.hpp"

namespace kelvane_animals::animal_behavior {

void AnimalBehaviorExecutionPlugin::build(engine::App&) {}

}  // namespace kelvane_animals::animal_behavior
