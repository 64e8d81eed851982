// Classic typed-binder objects that can stand in a zoo (scenery, shelters, containers, benches, bins, buildings,
// shops, fences and gates lowered nowhere else, and animals offered for adoption) into their object record and,
// as the document says, a placeable record, a facility record and a catalogue row. Only reads the documents; any
// task.
#pragma once

#include <cstdint>
#include <optional>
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

// "shapeRadius", "maxSplashSpeed", "maxSplashStrength" of a real-physics component (defaults 1, 1, 2); "invalid
// {name}" for a value that is no number.
tl::expected<RealPhysicsParameters, WorldDefinitionLoweringError> read_real_physics_parameters(
    const SourceDefinition& definition, const source_document::OrderedSourceElement& component);

// The food level of the entity data (0 to 100 as 16.16 fixed point), its water flag and its prop; none without a
// food level. Fails with "invalid authored f_FoodLevel {text}; expected 0..=100" or "invalid authored b_Water {text}".
tl::expected<std::optional<FoodContainerData>, WorldDefinitionLoweringError> read_food_container_data(
    const SourceDefinition& definition);

// 0 tree, 1 plant or marine plant, 2 rock, 3 none, by declared type.
std::uint8_t foliage_kind_of_definition(const SourceDefinition& definition);

// Whether the definition is an abstract animal typed binder the player places through the catalogue.
bool is_abstract_animal_binder(const SourceDefinition& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
