// Which source files exist: every path the mounted archives provide, cached per overlay revision so that repeated
// requests share one immutable list, and the recursive listing of one folder merged from archive entries and
// loose installation files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::asset_source {

// The listing of the archive set's current revision; the list is built once per revision and shared. The listing
// cache's mutex is never held while the archive set is read. Any thread.
ArchiveEntryListing cached_archive_entry_listing(const InstallationAssetSource& source);

// The normalised paths of every file below the folder, at any depth, from the archives and from loose files
// (symbolic links neither listed nor followed), in path order, each once. Never fails: what cannot be listed is
// left out. Any thread.
std::vector<std::string> list_installation_directory_paths(const InstallationAssetSource& source,
                                                           std::string_view folder);

}  // namespace kelvane_game_assets::asset_source
