#include "game-assets/world_definitions/lower/environment/light_rig_key_and_ambient_class.hpp"

#include <string>

#include <fmt/format.h>

#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

void remove_repeated_suffix(std::string_view& text, std::string_view suffix) {
    while (text.ends_with(suffix))
        text.remove_suffix(suffix.size());
}

}  // namespace

DefinitionId light_rig_key_of_path(std::string_view path) {
    // Only "/" separates here; a backslash stays part of the name until the key is normalised.
    std::string_view stem = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    if (const std::size_t dot = stem.rfind('.'); dot != std::string_view::npos)
        stem = stem.substr(0, dot);
    remove_repeated_suffix(stem, "_fog");
    remove_repeated_suffix(stem, "lights");
    remove_repeated_suffix(stem, "Lights");
    return kelvane_game_data::stable_id::stable_id_from_source_key(stem.empty() ? std::string_view("default") : stem);
}

tl::expected<AmbientClass, WorldDefinitionLoweringError> parse_ambient_class(std::string_view word) {
    const std::string normal = normalize_source_key(word);
    if (normal == "air")
        return AmbientClass::Air;
    if (normal == "ground")
        return AmbientClass::Ground;
    if (normal == "water")
        return AmbientClass::Water;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("unknown {} {}", "ambient class", normal)));
}

}  // namespace kelvane_game_assets::world_definitions::lower
