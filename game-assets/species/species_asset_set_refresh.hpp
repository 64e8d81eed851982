// Keeps the species document set in step with the installed archives: when the archive revision changes, the
// species documents are listed anew and their loading starts over with a first batch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_server.hpp"
#include "engine/ecs/system.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/species/species_asset_set.hpp"

namespace kelvane_game_assets::species {

// Whether a listed path names a species document: its key (backslashes as "/", ASCII lower case) lies below
// "entities/units/animals/ai/" at any depth, and its file name's extension is "xml" in any letter case.
bool is_species_document_path(std::string_view path);

// The next species document of the listing from `at` on, as the listing holds it; `at` is left after it. None
// once the listing is exhausted.
std::optional<std::string> next_species_document(std::vector<kelvane_fpk::archive::ArchiveKey>::const_iterator& at,
                                                 std::vector<kelvane_fpk::archive::ArchiveKey>::const_iterator end);

// On a new archive revision: queues every species document in listing order, drops the handles of the previous
// listing, clears the indexed flag, requests the first batch and sets the loading flag. With the revision
// unchanged it writes nothing.
void refresh_species_asset_set(engine::Res<asset_source::InstallationAssetSource> source,
                               engine::Res<engine::AssetServer> server, engine::ResMut<SpeciesAssets> species);

}  // namespace kelvane_game_assets::species
