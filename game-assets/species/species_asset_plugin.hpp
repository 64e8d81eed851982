// Species documents: the species asset type and its loader.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::species {

class SpeciesAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::species
