#include "economy/economy/economy_plugin.hpp"

namespace kelvane_economy::economy {

void EconomyPlugin::build(engine::App&) {}

}  // namespace kelvane_economy::economy
