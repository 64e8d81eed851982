#include "construction/construction/construction_plugin.hpp"

namespace kelvane_construction::construction {

void ConstructionPlugin::build(engine::App&) {}

}  // namespace kelvane_construction::construction
