#include "game-assets/texture/compatible_image_asset_path.hpp"

#include <fmt/format.h>

namespace kelvane_game_assets::texture {

std::string compatible_image_asset_path(std::string_view path) {
    std::string normalised(path);
    for (char& c : normalised) {
        if (c == '\\')
            c = '/';
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const std::size_t dot = normalised.rfind('.');
    if (dot == std::string::npos)
        return normalised;
    const std::string_view extension = std::string_view(normalised).substr(dot + 1);
    if (extension != "cur" && extension != "dds")
        return normalised;
    return fmt::format("{}.fp{}", std::string_view(normalised).substr(0, dot), extension);
}

}  // namespace kelvane_game_assets::texture
