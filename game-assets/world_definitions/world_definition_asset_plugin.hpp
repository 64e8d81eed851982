// The world-definition asset plugin: makes `WorldDefinitionAsset` a loadable asset type, creates the active
// definition set and keeps it current in pre-update while a world loads or runs, refresh before indexing.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::world_definitions {

class WorldDefinitionAssetPlugin final : public engine::Plugin {
public:
    // Needs the engine's asset plugin, the states plugin and the installation source resource.
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::world_definitions
