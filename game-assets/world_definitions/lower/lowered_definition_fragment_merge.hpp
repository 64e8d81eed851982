// Folding the fragments of lowered definitions into one world definition: record lists appended in fragment order,
// environments combined by key, every singleton value supplied at most once ("duplicate resolved ..."), then the
// duplicate-id check over the finished lists and the hand-over into the world-definition asset. Pure; any task.
#pragma once

#include <cstdint>
#include <optional>

#include <tl/expected.hpp>

#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The world definition under construction.
struct WorldDefinitionLoweringAccumulator {
    WorldDefinitionAsset definition;
    // Go into the show scheduling when the definition is finished.
    std::optional<std::uint64_t> show_presentation_interval_nanos;
    std::optional<std::uint64_t> show_editor_interval_nanos;
};

// Moves the fragment's records and values into the accumulated definition. A singleton value that the accumulated
// definition already holds fails with "duplicate resolved {slot}"; the accumulated definition is then to be dropped.
tl::expected<void, WorldDefinitionLoweringError> merge_lowered_definition_fragment(
    WorldDefinitionLoweringAccumulator& accumulated, LoweredDefinitionFragment&& fragment);

// The fragment's environment entry of the key, appended fresh when there is none.
EnvironmentDefinition& lowering_table_entry_for_document(LoweredDefinitionFragment& fragment,
                                                         const kelvane_game_data::stable_id::StableId& key);

// Sorts every keyed list by id and fails on the first that holds an id twice: "duplicate {list} id". Staff request
// controllers are sorted stably and may share ids; fame thresholds and aquatic requirements are not checked.
tl::expected<void, WorldDefinitionLoweringError> reject_duplicate_definition_ids(
    WorldDefinitionLoweringAccumulator& definition);

// The finished world definition: the show intervals moved into the show scheduling, when there is one.
WorldDefinitionAsset finalize_lowered_world_definition(WorldDefinitionLoweringAccumulator&& definition);

}  // namespace kelvane_game_assets::world_definitions::lower
