// Behaviour documents: the asset type and its loader, and the collection of every behaviour document of the
// archives, refreshed and indexed while a world loads or plays.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::behavior {

class BehaviorDocumentAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::behavior
