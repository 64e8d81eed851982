// A classic scenario, campaign or map document with its starting zoo, as an asset. Its lowered form belongs to the
// world scenario document lowering, which the program does not have yet; no load produces one.
#pragma once

#include <vector>

#include "game-assets/world_scenario/starting_zoo_time_records.hpp"

namespace kelvane_game_assets::world_scenario {

struct WorldScenarioDocumentAsset {
    // One per start of the document, in document order; where each start's zoo clock begins.
    std::vector<StartingZooTimeRecord> starting_zoo_time_records;
};

}  // namespace kelvane_game_assets::world_scenario
