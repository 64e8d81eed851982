#include "animals/animal_welfare/animal_welfare_plugin.hpp"

namespace kelvane_animals::animal_welfare {

void AnimalWelfarePlugin::build(engine::App&) {}

}  // namespace kelvane_animals::animal_welfare
