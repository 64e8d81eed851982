#include "information/information_plugin.hpp"

namespace kelvane_information {

void InformationPlugin::build(engine::App&) {}

}  // namespace kelvane_information
