// The one object through which the program reads the classic installation: bytes of installation-relative paths
// from a memory cache of small, repeatedly read files, then the archive winners, then loose files below the
// installation folder behind a guard that keeps every loose path inside it. Copies share all state, so the engine's
// reader, the world resource and the loaders' copies see one cache, one listing cache and one set of statistics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/asset_source.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/archive/archive_set.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"

namespace kelvane_game_assets::asset_source {

using kelvane_fpk::archive::ArchiveKey;
using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;

using SourceBytes = std::shared_ptr<const std::vector<std::byte>>;

// Blocks of at most this many bytes are admitted into the memory cache.
inline constexpr std::uint64_t kMemoryCacheBlockLimit = 1'048'576;
// The admitted blocks together stay within this many bytes; nothing is evicted.
inline constexpr std::uint64_t kMemoryCacheBudget = 67'108'864;

inline constexpr std::string_view kMemoryCacheSourceLabel = "memory-cache";
inline constexpr std::string_view kArchiveSourceLabel = "archive";
inline constexpr std::string_view kLooseSourceLabel = "loose";

// Keys order component by component (ArchiveKey), so a/b orders before a-b.
struct SourceMemoryCache {
    // Paths read successfully from an archive or a loose file while not cached.
    std::set<ArchiveKey> seen_paths;
    std::map<ArchiveKey, SourceBytes> entries;
    // Sum of the admitted blocks' lengths, saturating.
    std::uint64_t cached_bytes = 0;
    // Raised each time an archive switch drops changed paths. A read admits its bytes only when no drop happened
    // since it looked into the cache, so bytes of a winner that was replaced meanwhile never enter the cache.
    std::uint64_t drop_epoch = 0;
};

struct SharedSourceMemoryCache {
    std::shared_mutex mutex;
    SourceMemoryCache cache;
};

// The sender the engine hands the source's watcher factory; empty until the engine watches for changes.
struct WatcherSenderSlot {
    std::mutex mutex;
    std::optional<engine::AssetSourceEventSender> sender;
};

// The archive listing of one overlay revision; handing it out copies the handle, never the paths.
struct ArchiveEntryListing {
    std::uint64_t revision = 0;
    // Every winning archive entry's key, in path order.
    std::shared_ptr<const std::vector<ArchiveKey>> paths;
};

struct ArchiveListingCache {
    std::mutex mutex;
    std::optional<ArchiveEntryListing> listing;
};

// No lock of the shared members is held while another of them, or the archive set's lock, is taken.
class InstallationAssetSource {
public:
    InstallationAssetSource(std::filesystem::path installation_folder,
                            std::shared_ptr<kelvane_fpk::archive::ArchiveSet> archives);

    // The absolute folder that holds the classic archives.
    const std::filesystem::path& installation_folder() const { return installation_folder_; }
    kelvane_fpk::archive::ArchiveSet& archive_set() const { return *archives_; }
    const std::shared_ptr<WatcherSenderSlot>& watcher_sender_slot() const { return watcher_sender_slot_; }
    ArchiveListingCache& archive_listing_cache() const { return *archive_listing_cache_; }
    const std::shared_ptr<AssetReadStatisticsStore>& read_statistics() const { return read_statistics_; }
    SharedSourceMemoryCache& memory_cache() const { return *memory_cache_; }

private:
    std::filesystem::path installation_folder_;
    std::shared_ptr<kelvane_fpk::archive::ArchiveSet> archives_;
    std::shared_ptr<WatcherSenderSlot> watcher_sender_slot_;
    std::shared_ptr<ArchiveListingCache> archive_listing_cache_;
    // The statistics and their switch.
    std::shared_ptr<AssetReadStatisticsStore> read_statistics_;
    std::shared_ptr<SharedSourceMemoryCache> memory_cache_;
};

// The bytes at an installation-relative path (any spelling; normalised here): the memory cache, else the winning
// archive entry (whose read error is final when the archives hold the path), else the guarded loose file. A
// successful uncached read may admit the bytes into the cache (from the second read on, within the block limit
// and the budget, unless an archive switch dropped paths during the read) and is recorded in the statistics while
// recording is on. Any thread, concurrently.
tl::expected<std::vector<std::byte>, IoError> read_installation_source_bytes(const InstallationAssetSource& source,
                                                                             std::string_view path);

// Admission of the bytes a read fetched after it saw the cache at `observed_drop_epoch`: marks the path seen, and
// caches the bytes when it had been seen before, they fit the block limit and the budget, and no archive switch
// has dropped paths since. Any thread.
void admit_into_memory_cache(SharedSourceMemoryCache& shared, const ArchiveKey& key,
                             const std::vector<std::byte>& bytes, std::uint64_t observed_drop_epoch);

// The absolute path of the loose file or folder that an installation-relative path names, each component matched
// without regard to ASCII case. Refuses ".." above the installation folder, absolute and drive-prefixed paths
// ("asset path must stay within the installation directory"), and paths that a symbolic link below the
// installation folder would take outside it (same message). Fails with "asset {} was not found" and
// "asset {} has ambiguous filename casing". Any thread.
tl::expected<std::filesystem::path, IoError> resolve_installation_loose_path(const InstallationAssetSource& source,
                                                                             std::string_view path);

// The normalised installation-relative path of an absolute path below the installation folder (components
// compared as written), or none when it does not lie below it.
std::optional<ArchiveKey> installation_relative_source_key(const InstallationAssetSource& source,
                                                           const std::filesystem::path& absolute);

}  // namespace kelvane_game_assets::asset_source
