#include "game-assets/species/species_asset_plugin.hpp"

namespace kelvane_game_assets::species {

void SpeciesAssetPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::species
