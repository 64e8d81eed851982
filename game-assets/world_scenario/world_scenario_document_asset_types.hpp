// A classic scenario, campaign or map document with its starting zoo, as an asset. Its lowered form belongs to the
// world scenario document lowering, which the program does not have yet; no load produces one.
#pragma once

namespace kelvane_game_assets::world_scenario {

struct WorldScenarioDocumentAsset {};

}  // namespace kelvane_game_assets::world_scenario
