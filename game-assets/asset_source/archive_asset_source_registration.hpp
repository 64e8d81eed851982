// The installation asset source as the engine's default asset source: built at start-up from the archive list,
// with the reader and watcher factories the engine calls, and the mapping between the image extensions the asset
// server is asked for ("fpcur", "fpdds") and the ones the archives store ("cur", "dds").
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "engine/asset/asset_source.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::asset_source {

struct ArchiveAssetSourceRegistration {
    // Reader factory holding a copy of the source; watcher factory holding its watcher sender slot; no writer.
    engine::AssetSourceBuilder builder;
    InstallationAssetSource source;
};

// Mounts the archives (in the order start-up found them) and builds the source, whose installation folder is the
// first archive's parent folder. Fails with "FPK archive has no installation directory" (Other) for an empty list
// or a first path without a parent; mount errors pass through. Start-up registers `builder` under the default
// source id before the engine's asset plugin and inserts `source` into the world as a resource.
tl::expected<ArchiveAssetSourceRegistration, IoError> register_archive_asset_source(
    std::span<const std::filesystem::path> archive_paths);

// A new engine reader over a copy of the source.
std::unique_ptr<engine::AssetReader> make_installation_asset_reader(const InstallationAssetSource& source);

// Stores the engine's sender in the slot (dropping any earlier one) and returns a watcher without behaviour.
std::unique_ptr<engine::AssetWatcher> capture_asset_source_watcher(const std::shared_ptr<WatcherSenderSlot>& slot,
                                                                   engine::AssetSourceEventSender sender);

// The path the archives store for an asked-for path: extension "fpcur" becomes "cur" and "fpdds" becomes "dds"
// (exact, letter case included); any other path comes back unchanged.
std::string archive_image_path_for_asset_path(std::string_view path);

// The asked-for alias of an archive path: "cur" gives "fpcur", "dds" gives "fpdds"; other paths have none.
std::optional<std::string> asset_image_alias_for_archive_path(std::string_view path);

}  // namespace kelvane_game_assets::asset_source
