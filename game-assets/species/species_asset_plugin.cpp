#include "game-assets/species/species_asset_plugin.hpp"

#include "engine/app/state.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/species/species_asset_loading.hpp"
#include "game-assets/species/species_asset_set.hpp"
#include "game-assets/species/species_asset_set_refresh.hpp"
#include "game-assets/species/species_asset_types.hpp"

namespace kelvane_game_assets::species {

void SpeciesAssetPlugin::build(engine::App& app) {
    engine::init_asset<SpeciesAsset>(app);
    engine::register_asset_loader(app,
                                  SpeciesAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
    app.init_resource<SpeciesAssets>();
    using application_lifecycle::GamePhase;
    app.add_systems(engine::PreUpdate,
                    engine::system(refresh_species_asset_set)
                        .run_if(engine::in_state(GamePhase::Loading) || engine::in_state(GamePhase::InGame)));
}

}  // namespace kelvane_game_assets::species
