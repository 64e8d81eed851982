#include "visitors/guests/guests_plugin.hpp"

namespace kelvane_visitors::guests {

void GuestsPlugin::build(engine::App&) {}

}  // namespace kelvane_visitors::guests
