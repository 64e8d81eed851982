#include "zoo-staff/staff/staff_plugin.hpp"

namespace kelvane_zoo_staff::staff {

void StaffPlugin::build(engine::App&) {}

}  // namespace kelvane_zoo_staff::staff
