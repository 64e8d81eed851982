// Encyclopedia pages: the help-entry trees of help documents (one page per distinct entry identity, its sub-entries
// in display order, an ordinal in the order identities were first met) and authored bestiary entry definitions.
// Pure; any task.
#pragma once

#include <span>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Walks every document whose root has a help entry as a direct child and appends one page per identity, in
// identity order. On failure nothing is appended.
tl::expected<void, WorldDefinitionLoweringError> lower_help_entry_documents(
    std::span<const source_document::OrderedSourceDocument* const> documents,
    WorldDefinitionLoweringAccumulator& definition);

// Appends one page from the definition's typed fields; only a bad "order" fails.
tl::expected<void, WorldDefinitionLoweringError> lower_bestiary_entry_definition(const SourceDefinition& definition,
                                                                                 LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
