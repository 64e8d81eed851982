#include "game-assets/asset_source/archive_entry_listings.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace kelvane_game_assets::asset_source {

namespace fs = std::filesystem;

namespace {

void collect_archive_directory_entries(const kelvane_fpk::archive::ArchiveSet& archives, std::string_view folder,
                                       std::vector<ArchiveKey>& out) {
    auto children = archives.list_archive_directory(folder);
    if (!children)
        return;
    for (ArchiveKey& child : *children) {
        if (archives.is_archive_directory(child.text()))
            collect_archive_directory_entries(archives, child.text(), out);
        else
            out.push_back(std::move(child));
    }
}

void collect_loose_directory_files(const InstallationAssetSource& source, const fs::path& folder,
                                   std::vector<ArchiveKey>& out) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        std::error_code status_error;
        const fs::file_status status = it->symlink_status(status_error);
        if (status_error || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status)) {
            collect_loose_directory_files(source, it->path(), out);
        } else if (auto key = installation_relative_source_key(source, it->path())) {
            out.push_back(std::move(*key));
        }
    }
}

}  // namespace

ArchiveEntryListing cached_archive_entry_listing(const InstallationAssetSource& source) {
    const std::uint64_t revision = source.archive_set().archive_overlay_revision();
    ArchiveListingCache& cache = source.archive_listing_cache();
    {
        std::lock_guard lock(cache.mutex);
        if (cache.listing && cache.listing->revision == revision)
            return *cache.listing;
    }

    auto snapshot = source.archive_set().snapshot_archive_winners();
    std::vector<ArchiveKey> paths;
    paths.reserve(snapshot.winners.size());
    for (auto& winner : snapshot.winners)
        paths.push_back(std::move(winner.key));
    std::sort(paths.begin(), paths.end());
    ArchiveEntryListing listing{snapshot.revision, std::make_shared<const std::vector<ArchiveKey>>(std::move(paths))};

    std::lock_guard lock(cache.mutex);
    cache.listing = listing;
    return listing;
}

std::vector<std::string> list_installation_directory_paths(const InstallationAssetSource& source,
                                                           std::string_view folder) {
    std::vector<ArchiveKey> files;
    collect_archive_directory_entries(source.archive_set(), folder, files);
    if (const auto loose = resolve_installation_loose_path(source, folder))
        collect_loose_directory_files(source, *loose, files);

    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const ArchiveKey& file : files)
        paths.push_back(file.text());
    return paths;
}

}  // namespace kelvane_game_assets::asset_source
