#include "transport/transport_tours/transport_tours_plugin.hpp"

namespace kelvane_transport::transport_tours {

void TransportToursPlugin::build(engine::App&) {}

}  // namespace kelvane_transport::transport_tours
