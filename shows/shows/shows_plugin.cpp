#include "shows/shows/shows_plugin.hpp"

namespace kelvane_shows::shows {

void ShowsPlugin::build(engine::App&) {}

}  // namespace kelvane_shows::shows
