#include "animals/feeding/feeding_plugin.hpp"

namespace kelvane_animals::feeding {

void FeedingPlugin::build(engine::App&) {}

}  // namespace kelvane_animals::feeding
