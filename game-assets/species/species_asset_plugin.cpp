#include "game-assets/species/species_asset_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/species/species_asset_loading.hpp"
#include "game-assets/species/species_asset_types.hpp"

namespace kelvane_game_assets::species {

void SpeciesAssetPlugin::build(engine::App& app) {
    engine::init_asset<SpeciesAsset>(app);
    engine::register_asset_loader(app,
                                  SpeciesAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
}

}  // namespace kelvane_game_assets::species
