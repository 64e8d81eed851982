#include "zoo-staff/maintenance/maintenance_plugin.hpp"

namespace kelvane_zoo_staff::maintenance {

void MaintenancePlugin::build(engine::App&) {}

}  // namespace kelvane_zoo_staff::maintenance
