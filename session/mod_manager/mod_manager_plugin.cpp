#include "session/mod_manager/mod_manager_plugin.hpp"

namespace kelvane_session::mod_manager {

void ModManagerPlugin::build(engine::App&) {}

}  // namespace kelvane_session::mod_manager
