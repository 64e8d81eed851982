// The set of classic species documents the game keeps loaded: the archive revision it was listed at, the documents
// still to be requested, the handles of those requested, and whether a listing is still being loaded or indexed.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/handle.hpp"
#include "game-assets/species/species_asset_types.hpp"

namespace kelvane_game_assets::species {

// Species documents are requested at most this many at a time.
inline constexpr std::size_t kSpeciesLoadBatchSize = 4;

struct SpeciesAssets {
    // The archive overlay revision of the last refresh; none before the first.
    std::optional<std::uint64_t> loaded_revision;
    // Species document paths not yet requested, in listing order.
    std::deque<std::string> pending_paths;
    // In request order.
    std::vector<engine::Handle<SpeciesAsset>> species_handles;
    // Set while a listing's documents are still being requested or loaded.
    bool loading = false;
    // Set once the species indexes were built from the current documents.
    bool indexed = false;
};

// Requests the next batch: up to `kSpeciesLoadBatchSize` paths from the front of the queue, each loaded as a
// `SpeciesAsset` and its handle appended. Does nothing with an empty queue.
void load_species_asset_handle(const engine::AssetServer& server, SpeciesAssets& species);

}  // namespace kelvane_game_assets::species
