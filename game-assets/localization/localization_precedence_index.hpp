// The game's view of the English localisation catalogues: every catalogue of the archive listing in precedence
// order (later outranks earlier) and, per text key, the catalogue that provides it. The refresh system follows
// the archive set's overlay revision; the rebuild system fills the key map once every catalogue has finished
// loading. The catalogue queries answer every text request through it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/asset/asset_events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/localization/localization_asset_types.hpp"

namespace kelvane_game_assets::localization {

struct LocalizationPrecedenceIndex {
    // The archive overlay revision `handles` was collected for; absent until the first refresh.
    std::optional<std::uint64_t> listing_revision;
    // One per English document of the listing, in listing (path) order; a later handle outranks an earlier one.
    std::vector<engine::Handle<LocalizationAsset>> handles;
    // Each key held by a loaded catalogue, to the catalogue latest in `handles` that holds it.
    std::map<StableId, engine::Handle<LocalizationAsset>> providers;
    // Set when `handles` was replaced or a catalogue changed; cleared by the rebuild.
    bool needs_rebuild = false;
};

// The handle of the next English document among the remaining listing paths, whose load it starts; paths of other
// locales are passed over. None when the paths are exhausted.
std::optional<engine::Handle<LocalizationAsset>> next_english_localization_handle(
    std::vector<kelvane_fpk::archive::ArchiveKey>::const_iterator& next,
    std::vector<kelvane_fpk::archive::ArchiveKey>::const_iterator end, const engine::AssetServer& server);

// When the overlay revision differs from `listing_revision`: loads every English document of the listing, replaces
// `handles`, empties `providers` and sets `needs_rebuild`.
void refresh_localization_precedence_handles(engine::Res<asset_source::InstallationAssetSource> source,
                                             engine::Res<engine::AssetServer> server,
                                             engine::ResMut<LocalizationPrecedenceIndex> index);

// Sets `needs_rebuild` on any catalogue event but Unused; while it is set, waits until every handle has finished
// loading (loaded, or failed: a catalogue that cannot load must not hold back every other text), then maps each key
// of the present catalogues to the latest catalogue holding it and clears the flag.
void rebuild_localization_precedence_index(engine::MessageReader<engine::AssetEvent<LocalizationAsset>> events,
                                           engine::Res<engine::AssetServer> server,
                                           engine::Res<engine::Assets<LocalizationAsset>> catalogues,
                                           engine::ResMut<LocalizationPrecedenceIndex> index);

}  // namespace kelvane_game_assets::localization
