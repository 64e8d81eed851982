// The asked-for path of a classic image: cursor and DDS images are requested under the program's own extensions
// "fpcur" and "fpdds", so that the compatible source image loader decodes them instead of the engine's loaders.
#pragma once

#include <string>
#include <string_view>

namespace kelvane_game_assets::texture {

// Backslashes become "/", ASCII letters lower case; a final extension "cur" or "dds" becomes "fpcur" or "fpdds".
std::string compatible_image_asset_path(std::string_view path);

}  // namespace kelvane_game_assets::texture
