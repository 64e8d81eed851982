#include "animals/animal_lifecycle/animal_lifecycle_plugin.hpp"

namespace kelvane_animals::animal_lifecycle {

void AnimalLifecyclePlugin::build(engine::App&) {}

}  // namespace kelvane_animals::animal_lifecycle
