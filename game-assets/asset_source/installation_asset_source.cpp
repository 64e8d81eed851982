#include "game-assets/asset_source/installation_asset_source.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_reading.hpp"

namespace kelvane_game_assets::asset_source {

namespace fs = std::filesystem;

namespace {

IoError stay_within_error() {
    return IoError{IoErrorKind::InvalidInput, "asset path must stay within the installation directory", {}};
}

IoError not_found_error(std::string_view path) {
    return IoError{IoErrorKind::NotFound, fmt::format("asset {} was not found", path), {}};
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A first component such as "c:" or "c:x" names a drive on Windows; it is refused on every platform so that a
// path means the same wherever the installation lives.
bool is_drive_prefix(std::string_view component) {
    return component.size() >= 2 && is_ascii_letter(component[0]) && component[1] == ':';
}

// The components of a normalised path; repeated separators yield no empty component.
std::vector<std::string_view> path_components(std::string_view text) {
    std::vector<std::string_view> components;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('/', begin), text.size());
        if (end > begin)
            components.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return components;
}

tl::expected<std::vector<std::byte>, IoError> read_whole_file(const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return tl::unexpected(kelvane_fpk::io::system_io_error(std::error_code(errno, std::generic_category())));
    std::vector<std::byte> bytes;
    std::byte chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            const bool failed = std::ferror(file) != 0;
            const int error = errno;
            std::fclose(file);
            if (failed)
                return tl::unexpected(
                    kelvane_fpk::io::system_io_error(std::error_code(error, std::generic_category())));
            return bytes;
        }
    }
}

// Whether `inner`'s components start with all of `outer`'s.
bool path_is_within(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue;
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

// Whether the canonical form of `path` lies inside `canonical_root`.
tl::expected<bool, IoError> canonical_is_within(const fs::path& path, const fs::path& canonical_root) {
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    if (error)
        return tl::unexpected(kelvane_fpk::io::system_io_error(error));
    return path_is_within(canonical, canonical_root);
}

// A symbolic link met by the loose walk may be followed only when it leads somewhere inside; the error otherwise.
std::optional<IoError> link_leading_out(const fs::path& path, const fs::path& canonical_root) {
    std::error_code link_error;
    if (!fs::is_symlink(fs::symlink_status(path, link_error)))
        return std::nullopt;
    const auto within = canonical_is_within(path, canonical_root);
    if (!within)
        return within.error();
    if (!*within)
        return stay_within_error();
    return std::nullopt;
}

}  // namespace

InstallationAssetSource::InstallationAssetSource(fs::path installation_folder,
                                                 std::shared_ptr<kelvane_fpk::archive::ArchiveSet> archives)
    : installation_folder_(std::move(installation_folder)),
      archives_(std::move(archives)),
      watcher_sender_slot_(std::make_shared<WatcherSenderSlot>()),
      archive_listing_cache_(std::make_shared<ArchiveListingCache>()),
      read_statistics_(std::make_shared<AssetReadStatisticsStore>()),
      memory_cache_(std::make_shared<SharedSourceMemoryCache>()) {}

void admit_into_memory_cache(SharedSourceMemoryCache& shared, const ArchiveKey& key,
                             const std::vector<std::byte>& bytes, std::uint64_t observed_drop_epoch) {
    std::unique_lock lock(shared.mutex);
    SourceMemoryCache& cache = shared.cache;
    if (cache.entries.contains(key))
        return;
    const bool seen_before = !cache.seen_paths.insert(key).second;
    const std::uint64_t length = bytes.size();
    const std::uint64_t total = saturating_add(cache.cached_bytes, length);
    if (!seen_before || cache.drop_epoch != observed_drop_epoch || length > kMemoryCacheBlockLimit ||
        total > kMemoryCacheBudget)
        return;
    cache.cached_bytes = total;
    cache.entries.emplace(key, std::make_shared<const std::vector<std::byte>>(bytes));
}

tl::expected<std::vector<std::byte>, IoError> read_installation_source_bytes(const InstallationAssetSource& source,
                                                                             std::string_view path) {
    const ArchiveKey key = kelvane_fpk::archive::normalize_archive_entry_path(path);
    const auto start = std::chrono::steady_clock::now();

    std::vector<std::byte> bytes;
    std::string_view label;
    std::uint64_t drop_epoch = 0;
    {
        std::shared_lock lock(source.memory_cache().mutex);
        drop_epoch = source.memory_cache().cache.drop_epoch;
        const auto& entries = source.memory_cache().cache.entries;
        if (const auto hit = entries.find(key); hit != entries.end()) {
            bytes = *hit->second;
            label = kMemoryCacheSourceLabel;
        }
    }
    if (label.empty()) {
        if (kelvane_fpk::archive::archive_entry_exists(source.archive_set(), key.text())) {
            auto read = kelvane_fpk::archive::read_archive_entry(source.archive_set(), key.text());
            if (!read)
                return tl::unexpected(std::move(read.error()));
            bytes = std::move(*read);
            label = kArchiveSourceLabel;
        } else {
            const auto loose = resolve_installation_loose_path(source, key.text());
            if (!loose)
                return tl::unexpected(loose.error());
            auto read = read_whole_file(*loose);
            if (!read)
                return tl::unexpected(std::move(read.error()));
            bytes = std::move(*read);
            label = kLooseSourceLabel;
        }
        admit_into_memory_cache(source.memory_cache(), key, bytes, drop_epoch);
    }

    AssetReadStatisticsStore& statistics = *source.read_statistics();
    if (statistics.recording.load(std::memory_order_relaxed)) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        record_asset_read(statistics,
                          AssetReadDuration::from_chrono(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed)),
                          label, bytes.size(), key.text());
    }
    return bytes;
}

tl::expected<fs::path, IoError> resolve_installation_loose_path(const InstallationAssetSource& source,
                                                                std::string_view path) {
    const ArchiveKey key = kelvane_fpk::archive::normalize_archive_entry_path(path);
    const std::string_view text = key.text();
    fs::path current = source.installation_folder();
    std::size_t depth = 0;

    const std::vector<std::string_view> components = path_components(text);
    // A root or a drive can only lead the path; either makes it absolute, which is refused.
    if (!text.empty() && text.front() == '/')
        return tl::unexpected(stay_within_error());
    if (!components.empty() && is_drive_prefix(components.front()))
        return tl::unexpected(stay_within_error());

    std::error_code root_error;
    const fs::path canonical_root = fs::canonical(source.installation_folder(), root_error);
    if (root_error)
        return tl::unexpected(kelvane_fpk::io::system_io_error(root_error));

    // One walk in path order: a ".." that climbs above the installation fails where it stands, a name that does
    // not exist fails before any later "..", and a symbolic link that leads out fails where it is stepped on,
    // before any folder outside is looked at.
    for (const std::string_view component : components) {
        if (component == ".")
            continue;
        if (component == "..") {
            if (depth == 0)
                return tl::unexpected(stay_within_error());
            --depth;
            current = current.parent_path();
            continue;
        }
        ++depth;
        // No file name holds a NUL byte; the operating system would read the name only up to it and find another
        // file.
        if (component.find('\0') != std::string_view::npos)
            return tl::unexpected(not_found_error(path));

        fs::path candidate = current / fs::path(std::string(component));
        std::error_code status_error;
        const fs::file_status status = fs::status(candidate, status_error);
        if (!status_error && fs::exists(status)) {
            if (auto refused = link_leading_out(candidate, canonical_root))
                return tl::unexpected(std::move(*refused));
            current = std::move(candidate);
            continue;
        }

        std::error_code listing_error;
        fs::directory_iterator listing(current, listing_error);
        if (listing_error)
            return tl::unexpected(kelvane_fpk::io::system_io_error(listing_error));
        std::optional<fs::path> match;
        for (; listing != fs::directory_iterator(); listing.increment(listing_error)) {
            if (listing_error)
                return tl::unexpected(kelvane_fpk::io::system_io_error(listing_error));
            const fs::path entry = listing->path();
            if (!kelvane_fpk::archive::equals_ignore_ascii_case(entry.filename().native(), component))
                continue;
            if (match)
                return tl::unexpected(
                    IoError{IoErrorKind::InvalidData, fmt::format("asset {} has ambiguous filename casing", path), {}});
            match = entry;
        }
        if (listing_error)
            return tl::unexpected(kelvane_fpk::io::system_io_error(listing_error));
        if (!match)
            return tl::unexpected(not_found_error(path));
        if (auto refused = link_leading_out(*match, canonical_root))
            return tl::unexpected(std::move(*refused));
        current = std::move(*match);
    }

    // The file the operating system would open is the canonical one: checked once more as a whole.
    const auto within = canonical_is_within(current, canonical_root);
    if (!within)
        return tl::unexpected(within.error());
    if (!*within)
        return tl::unexpected(stay_within_error());
    return current;
}

std::optional<ArchiveKey> installation_relative_source_key(const InstallationAssetSource& source,
                                                           const fs::path& absolute) {
    auto inner = absolute.begin();
    for (const fs::path& component : source.installation_folder()) {
        if (component.empty())
            continue;
        if (inner == absolute.end() || *inner != component)
            return std::nullopt;
        ++inner;
    }
    fs::path relative;
    for (; inner != absolute.end(); ++inner)
        relative /= *inner;
    return kelvane_fpk::archive::normalize_archive_entry_path(relative.generic_string());
}

}  // namespace kelvane_game_assets::asset_source
