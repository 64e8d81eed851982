// Localised texts: the localisation asset type and its loader, and the precedence index with the two systems that
// keep it in step with the archives and the loaded catalogues.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::localization {

class LocalizationAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::localization
