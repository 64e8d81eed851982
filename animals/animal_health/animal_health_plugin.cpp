#include "animals/animal_health/animal_health_plugin.hpp"

namespace kelvane_animals::animal_health {

void AnimalHealthPlugin::build(engine::App&) {}

}  // namespace kelvane_animals::animal_health
