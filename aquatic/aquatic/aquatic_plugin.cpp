#include "aquatic/aquatic/aquatic_plugin.hpp"

namespace kelvane_aquatic::aquatic {

void AquaticPlugin::build(engine::App&) {}

}  // namespace kelvane_aquatic::aquatic
