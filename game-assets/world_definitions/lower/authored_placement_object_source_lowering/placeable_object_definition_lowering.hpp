// Classic typed-binder objects that can stand in a zoo (scenery, shelters, containers, benches, bins, buildings,
// shops, fences and gates lowered nowhere else, and animals offered for adoption) into their object record and,
// as the document says, a placeable record, a facility record and a catalogue row. Only reads the documents; any
// task.
#pragma once

#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

inline constexpr std::string_view kAuthoredPlacementObjectSourceLoweringTarget =
    "kelvane_game_assets::world_definitions::lower::authored_placement_object_source_lowering";

// Lowers the definition when it is a typed binder this lowering takes; returns without effect otherwise. On an
// error the fragment may hold records of earlier steps; the caller gives the whole set up. `derived` is the set's
// index of deriving definitions when the caller has one; without it `documents` is searched.
tl::expected<void, WorldDefinitionLoweringError> lower_placeable_object_definition(
    const SourceDefinition& definition, std::span<const SourceDefinition> documents,
    const DerivedDefinitionIndex* derived, const ModelSceneTable& model_scenes, LoweredDefinitionFragment& fragment);

// Whether the definition is an abstract animal typed binder the player places through the catalogue.
bool is_abstract_animal_binder(const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
