// The object kind and placement class of a placeable definition, derived from the types its document (or a base)
// declares. Never fails; any task.
#pragma once

#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The first of entrance, fence, path, shelter, food, water, enrichment, donationbox, bin, bench, facility, tank,
// showstage, station, vehicle, laboratory declared; `Scenery` when none is.
ObjectKind classify_definition_object_kind(const SourceDefinition& definition);

// The first of entrance, fence, foliage, building declared; else `Building` for the kinds that are buildings and
// `Other` for the rest. Never `Curb` or `ZooWall`.
ObjectPlacementClass classify_definition_placement_class(const SourceDefinition& definition, ObjectKind kind);
// Kinds placed as buildings when no declared type says otherwise.
bool object_kind_is_building(ObjectKind kind);

}  // namespace kelvane_game_assets::world_definitions::lower
