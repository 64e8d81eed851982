// Switching one classic archive on or off while the game runs: the overlay is rebuilt, the paths whose winner
// changed lose their cached blocks and their seen marks, and the engine's watcher is told which asset paths
// changed (cursor and DDS images also under their asked-for aliases) so that loaded assets are reloaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::asset_source {

// Returns every changed path, each followed by its image alias when it has one; empty when the archive already
// has the wanted state. Errors of the overlay rebuild pass through and change nothing; a failed event send ends
// with an Other-kind error, leaving the overlay and the cache switched. Main thread (the mod manager).
tl::expected<std::vector<std::string>, IoError> set_installation_archive_enabled(const InstallationAssetSource& source,
                                                                                 std::uint64_t archive_index,
                                                                                 bool enabled);

}  // namespace kelvane_game_assets::asset_source
