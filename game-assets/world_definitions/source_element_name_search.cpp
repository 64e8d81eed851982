#include "game-assets/world_definitions/source_element_name_search.hpp"

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_game_assets::world_definitions {

bool source_element_contains_named(const source_document::OrderedSourceElement& element, std::string_view name) {
    if (kelvane_fpk::archive::equals_ignore_ascii_case(element.name, name))
        return true;
    for (const auto& child : element.child_elements()) {
        if (source_element_contains_named(child, name))
            return true;
    }
    return false;
}

}  // namespace kelvane_game_assets::world_definitions
