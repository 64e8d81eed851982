// The few records of a world definition that only certain definitions or documents of a set carry, read by the
// world-definition assembly beside the per-definition lowering: the tranquilliser-gun mode, the viewing-area slot
// template, the initial locations and the terrain's detail placement. Pure; any task.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The first of the definitions (key order) whose type is "fatranquilizemode", read field by field; absent when
// there is none. Its required fields fail as the typed-field readers do.
tl::expected<std::optional<TranquilizerModeSettings>, WorldDefinitionLoweringError> read_tranquilizer_mode_settings(
    std::span<const SourceDefinition> primary_definitions);

// The first definition (key order) keyed "viewingarea" in any ASCII case: the "f_ViewPriority" (1 when absent) and
// the "p_Dock_01" to "p_Dock_32" triplets of its TQAIEntityDataShared element; absent when there is none.
// "ViewingArea is missing TQAIEntityDataShared", "invalid f_ViewPriority: {text}",
// "invalid authored viewing slot {name}: {text}", "ViewingArea has no authored p_Dock slots".
tl::expected<std::optional<ViewingAreaSlotTemplate>, WorldDefinitionLoweringError> read_viewing_area_slots(
    std::span<const SourceDefinition> definitions);

// Whether a requested path (lower case) names an initial-location document: "locations/...initiallocs.xml".
bool is_initial_locations_path(std::string_view requested_path) noexcept;

// Appends the "FALocationEntry" children of each document's "entries" root, in document order:
// "authored initial-location document root is not entries", "authored location entry has no name".
tl::expected<void, WorldDefinitionLoweringError> read_initial_locations(
    std::span<const source_document::OrderedSourceDocument* const> primary_documents,
    std::vector<LocationDefinition>& locations);

// The DetailObjects child of the one "tqterrain" document among them; absent when there is none.
// "multiple resolved TQTerrain detail placement policies", "TQTerrain DetailObjects has no {attribute}",
// "TQTerrain DetailObjects {attribute} is not numeric", "TQTerrain DetailObjects {attribute} is outside the
// supported range".
tl::expected<std::optional<BiomeDetailPlacementPolicy>, WorldDefinitionLoweringError> read_terrain_detail_placement(
    std::span<const source_document::OrderedSourceDocument* const> primary_documents);

}  // namespace kelvane_game_assets::world_definitions::lower
