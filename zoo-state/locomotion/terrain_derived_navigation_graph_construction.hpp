// Building the navigation graph of a loaded terrain: one node per terrain cell, one tile per terrain chunk. The
// result is a complete graph or none; the caller stores it and reports a failure.
#pragma once

#include <optional>

#include "game-assets/terrain/terrain_asset_types_and_borrowing_queries.hpp"
#include "zoo-state/locomotion/locomotion_types.hpp"

namespace kelvane_zoo_state::locomotion {

std::optional<ActiveTerrainDerivedNavigationGraph> build_terrain_navigation_nodes(
    const kelvane_game_assets::terrain::TerrainAsset& terrain);

}  // namespace kelvane_zoo_state::locomotion
