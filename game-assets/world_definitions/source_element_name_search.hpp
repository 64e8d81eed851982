// Whether a name occurs anywhere in an element's subtree: the tell-tale test that document selection and
// classification use on classic documents.
#pragma once

#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions {

// Whether the element or any element below it has the name (the full name, prefix included), compared without
// regard to ASCII case. Pure.
bool source_element_contains_named(const source_document::OrderedSourceElement& element, std::string_view name);

}  // namespace kelvane_game_assets::world_definitions
