// Location entries (the places a zoo can be set in, with the localisation key of the name and an icon) and the
// person-name pools of generated guest and staff names, taken only from the US English copy of the people-name
// string documents (language folder "1033").
#pragma once

#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends one location record. Never fails.
void lower_location_entry(const SourceDefinition& definition, LoweredDefinitionFragment& fragment);

// One pool per "locstring" child of the element; nothing for documents of other languages. A pool without first or
// last names fails with "person-name pool must contain first and last candidates".
tl::expected<void, WorldDefinitionLoweringError> lower_person_name_pools(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
