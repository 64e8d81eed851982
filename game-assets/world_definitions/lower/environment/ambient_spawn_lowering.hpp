// Ambient spawn definitions: which prefabs a world spawns as ambient creatures, where (biomes, environment, class
// of space), when, how many, how often, for how long, how likely and with which sound. They come from separate
// ambient-spawn documents or are written inside an environment definition; both give the same record. A spawn
// radius is refused (these documents have no origin to measure it from), as is an authored particle effect.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// An ambient-spawn document (inheritance-aware properties) appended to the fragment's ambient spawns.
tl::expected<void, WorldDefinitionLoweringError> lower_ambient_spawn_definition(const SourceDefinition& definition,
                                                                                LoweredDefinitionFragment& fragment);

// An "ambientSpawn" element written inside an environment, from its own attributes, appended to the fragment's
// ambient spawns under its required "id" or "name" (else its text); errors carry the placeholder path.
tl::expected<void, WorldDefinitionLoweringError> lower_ambient_spawn(
    const DefinitionId& environment_id, const source_document::OrderedSourceElement& element,
    LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
