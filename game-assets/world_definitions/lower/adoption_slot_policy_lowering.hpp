// The adoption slot manager: how many animals the adoption panel offers at once, the slots that fame unlocks and the
// extra slots of installed expansions.
#pragma once

#include <span>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// `set_definitions` are searched for the installed expansion definitions.
tl::expected<AdoptionSlotPolicy, WorldDefinitionLoweringError> lower_adoption_slot_policy(
    const SourceDefinition& definition, std::span<const SourceDefinition> set_definitions);

// The "entry" children of a "fameslots" element; errors blame the definition.
tl::expected<std::vector<AdoptionFameSlot>, WorldDefinitionLoweringError> read_adoption_fame_slots(
    const SourceDefinition& definition, const source_document::OrderedSourceElement& fameslots);

}  // namespace kelvane_game_assets::world_definitions::lower
