#include "settings/settings_plugin.hpp"

namespace kelvane_settings {

void SettingsPlugin::build(engine::App&) {}

}  // namespace kelvane_settings
