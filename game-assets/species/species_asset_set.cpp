#include "game-assets/species/species_asset_set.hpp"

namespace kelvane_game_assets::species {

void load_species_asset_handle(const engine::AssetServer& server, SpeciesAssets& species) {
    for (std::size_t i = 0; i < kSpeciesLoadBatchSize && !species.pending_paths.empty(); ++i) {
        species.species_handles.push_back(server.load<SpeciesAsset>(species.pending_paths.front()));
        species.pending_paths.pop_front();
    }
}

}  // namespace kelvane_game_assets::species
