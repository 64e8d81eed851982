#include "staff-requests/staff_request_runtime_plugin.hpp"

namespace kelvane_staff_requests {

void StaffRequestRuntimePlugin::build(engine::App&) {}

}  // namespace kelvane_staff_requests
