// The world scenario document asset plugin: registers the scenario document asset type and its loader.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::world_scenario {

class WorldScenarioDocumentAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::world_scenario
