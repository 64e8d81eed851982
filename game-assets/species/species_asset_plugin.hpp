// Species documents: the species asset type and its loader, and the species document set kept in step with the
// installed archives while a world loads or is played.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::species {

class SpeciesAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::species
