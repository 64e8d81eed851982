#include "session/persistence/persistence_plugin.hpp"

namespace kelvane_session::persistence {

void PersistencePlugin::build(engine::App&) {}

}  // namespace kelvane_session::persistence
