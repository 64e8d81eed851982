#include "photos/photos_plugin.hpp"

namespace kelvane_photos {

void PhotosPlugin::build(engine::App&) {}

}  // namespace kelvane_photos
