// The encyclopedia entry a definition links to through its "s_Bestiary" hyperlink ("bestiary:{entry}:entry").
// Only reads; any task.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The hyperlink of the entity data (the definition's own, then its declared types'), else the typed field. All-zero
// without one; the stable id of the entry name's normal key form; "invalid authored s_Bestiary hyperlink {text}"
// for any other form, the empty text included.
tl::expected<kelvane_game_data::stable_id::StableId, WorldDefinitionLoweringError> lower_bestiary_entry_link(
    const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
