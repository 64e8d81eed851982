#include "extinct-animals/extinct_animals/extinct_animals_plugin.hpp"

namespace kelvane_extinct_animals::extinct_animals {

void ExtinctAnimalsPlugin::build(engine::App&) {}

}  // namespace kelvane_extinct_animals::extinct_animals
