#include "fpk/archive/archive_set.hpp"

#include <algorithm>
#include <array>
#include <mutex>

#include <fmt/format.h>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_reading.hpp"
#include "fpk/archive/zip_reader.hpp"
#include "fpk/text/unicode_text.hpp"

namespace kelvane_fpk::archive {

namespace {

constexpr std::string_view kTarget = "kelvane_fpk::archive_set";
constexpr std::array<std::string_view, 3> kRequiredArchives = {"x300_000.fpk", "x301_000.fpk", "x302_000.fpk"};

// The last component of an operating-system path when it is a name, as the platform splits paths.
std::optional<std::string_view> native_file_name(const std::filesystem::path& path) {
#ifdef _WIN32
    return archive_path_file_name(path.native());
#else
    const std::string_view text = path.native();
    std::size_t end = text.size();
    while (true) {
        while (end > 0 && text[end - 1] == '/')
            --end;
        if (end == 0)
            return std::nullopt;
        const std::size_t slash = text.rfind('/', end - 1);
        const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
        const std::string_view component = text.substr(start, end - start);
        if (component == "." && start != 0) {
            end = start;
            continue;
        }
        if (component == "." || component == "..")
            return std::nullopt;
        return component;
    }
#endif
}

std::string ascii_lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A stored name that stays inside the tree: no NUL, no root, no drive prefix, and no ".." above the top.
bool is_enclosed_name(std::string_view name) {
    if (name.find('\0') != std::string_view::npos)
        return false;
    auto is_separator = [](char c) { return c == '/' || c == '\\'; };
    if (!name.empty() && is_separator(name[0]))
        return false;
    const bool drive_letter = name.size() >= 2 && name[1] == ':' &&
                              ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
    if (drive_letter)
        return false;
    // Without a ".." the depth never falls.
    if (name.find("..") == std::string_view::npos)
        return true;
    std::size_t depth = 0;
    std::size_t pos = 0;
    while (pos <= name.size()) {
        std::size_t end = pos;
        while (end < name.size() && !is_separator(name[end]))
            ++end;
        const std::string_view part = name.substr(pos, end - pos);
        if (part == "..") {
            if (depth == 0)
                return false;
            --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        pos = end + 1;
    }
    return true;
}

// A failure to open one entry names the archive and the entry, and shows the system error behind an i/o error.
io::IoError entry_mount_error(std::string_view archive, std::string_view entry, const io::IoError& error) {
    std::string message = fmt::format("Cannot read {}: entry {}: {}", archive, entry, error.message);
    if (error.cause)
        message += fmt::format(" ({})", io::os_error_text(error.cause));
    return io::IoError{io::IoErrorKind::Other, std::move(message), error.cause};
}

bool is_directory_name(std::string_view name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

}  // namespace

struct ArchiveSet::Impl {
    std::vector<std::string> archive_names;
    std::vector<std::unique_ptr<ArchiveReader>> archive_readers;
    std::vector<ArchiveEntryMap> archive_entries;
    mutable std::shared_mutex overlay_mutex;
    ArchiveOverlayState overlay;
};

ArchiveSet::ArchiveSet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ArchiveSet::ArchiveSet(ArchiveSet&&) noexcept = default;
ArchiveSet& ArchiveSet::operator=(ArchiveSet&&) noexcept = default;
ArchiveSet::~ArchiveSet() = default;

std::shared_mutex& ArchiveSet::overlay_mutex() const {
    return impl_->overlay_mutex;
}
const ArchiveOverlayState& ArchiveSet::overlay_state() const {
    return impl_->overlay;
}

std::size_t ArchiveSet::archive_count() const {
    return impl_->archive_names.size();
}
const std::vector<std::string>& ArchiveSet::archive_names() const {
    return impl_->archive_names;
}
std::span<const ArchiveEntryMap> ArchiveSet::archive_entries() const {
    return impl_->archive_entries;
}
ArchiveReader& ArchiveSet::archive_reader(std::size_t archive_index) const {
    return *impl_->archive_readers.at(archive_index);
}

tl::expected<ArchiveSet, io::IoError> mount_archives(std::span<const std::filesystem::path> paths) {
    auto impl = std::make_unique<ArchiveSet::Impl>();
    for (const std::filesystem::path& path : paths) {
        const std::uint64_t archive_index = impl->archive_names.size();
        const auto file_name = native_file_name(path);
        if (!file_name)
            return tl::unexpected(io::IoError{io::IoErrorKind::Other, "FPK path has no filename", {}});
        std::string archive_name = ascii_lowercase(text::to_utf8_lossy(*file_name));
        const std::string shown_path = text::to_utf8_lossy(path.native());

        auto file = ArchiveFile::open(path);
        if (!file) {
            const std::error_code error = file.error();
            return tl::unexpected(io::IoError{io::kind_of_system_error(error),
                                              fmt::format("Cannot open {}: {}", shown_path, io::os_error_text(error)),
                                              error});
        }
        auto zip = ZipArchive::open(std::move(*file));
        if (!zip) {
            return tl::unexpected(io::IoError{io::IoErrorKind::Other,
                                              fmt::format("Cannot read {}: {}", shown_path, zip.error().message),
                                              zip.error().cause});
        }

        ArchiveEntryMap entries;
        entries.begin(zip->entry_count());
        for (std::uint64_t entry_index = 0; entry_index < zip->entry_count(); ++entry_index) {
            const auto entry = zip->open_entry(entry_index);
            if (!entry)
                return tl::unexpected(entry_mount_error(shown_path, zip->entry_name(entry_index), entry.error()));
            if (is_directory_name(entry->name) || !is_enclosed_name(entry->name))
                continue;
            entries.put(
                {normalize_archive_entry_path(entry->name), ArchiveEntry{entry->name, archive_index, entry_index}});
        }
        engine::log::debug(
            kTarget, "archive mounted",
            {{"archive", archive_name}, {"entry_count", entries.size()}, {"archive_index", archive_index}});

        impl->archive_names.push_back(std::move(archive_name));
        impl->archive_readers.push_back(std::make_unique<ArchiveReader>(std::move(*zip)));
        impl->archive_entries.push_back(std::move(entries));
    }

    ArchiveOverlayState& overlay = impl->overlay;
    overlay.enabled.assign(impl->archive_names.size(), true);
    auto tables = build_archive_winners(impl->archive_entries, overlay.enabled);
    overlay.winners = std::move(tables.winners);
    overlay.directories = std::move(tables.directories);
    overlay.unique_file_names = build_unique_file_name_index(overlay.winners);
    overlay.revision = 0;
    return ArchiveSet(std::move(impl));
}

tl::expected<std::vector<ArchivePathChange>, io::IoError> ArchiveSet::rebuild_archive_overlay(
    std::uint64_t archive_index, bool enabled) {
    if (archive_index >= impl_->archive_names.size()) {
        return tl::unexpected(io::IoError{io::IoErrorKind::InvalidInput, "unknown FPK archive", {}});
    }
    const std::string& name = impl_->archive_names[static_cast<std::size_t>(archive_index)];
    if (!enabled && is_required_archive(name)) {
        return tl::unexpected(
            io::IoError{io::IoErrorKind::PermissionDenied, fmt::format("{} is a required FPK archive", name), {}});
    }

    std::unique_lock lock(impl_->overlay_mutex);
    ArchiveOverlayState& overlay = impl_->overlay;
    if (archive_index >= overlay.enabled.size()) {
        return tl::unexpected(io::IoError{io::IoErrorKind::InvalidData, "incomplete FPK state", {}});
    }
    const auto index = static_cast<std::size_t>(archive_index);
    if (overlay.enabled[index] == enabled)
        return std::vector<ArchivePathChange>{};

    // Built beside the current tables and swapped in at the end, so a failure part-way leaves the set as it was.
    std::vector<bool> new_enabled = overlay.enabled;
    new_enabled[index] = enabled;
    auto tables = build_archive_winners(impl_->archive_entries, new_enabled);
    auto unique_file_names = build_unique_file_name_index(tables.winners);
    auto changes = archive_path_changes(overlay.winners, overlay.unique_file_names, tables.winners, unique_file_names);

    overlay.enabled = std::move(new_enabled);
    overlay.winners = std::move(tables.winners);
    overlay.directories = std::move(tables.directories);
    overlay.unique_file_names = std::move(unique_file_names);
    overlay.revision += 1;
    return changes;
}

std::uint64_t ArchiveSet::archive_overlay_revision() const {
    return read_overlay([](const ArchiveOverlayState& overlay) { return overlay.revision; });
}

std::vector<MountedArchive> ArchiveSet::list_mounted_archives() const {
    return read_overlay([&](const ArchiveOverlayState& overlay) {
        const std::size_t count = std::min(impl_->archive_names.size(), overlay.enabled.size());
        std::vector<MountedArchive> archives;
        archives.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& name = impl_->archive_names[i];
            archives.push_back({std::filesystem::path(name), overlay.enabled[i], is_required_archive(name)});
        }
        return archives;
    });
}

std::optional<ArchiveEntryPosition> ArchiveSet::find_first_enabled_archive_entry(std::string_view path) const {
    const ArchiveLookupKey lookup(path);
    const ArchiveKeyView key = lookup.view();
    return read_overlay([&](const ArchiveOverlayState& overlay) -> std::optional<ArchiveEntryPosition> {
        const std::size_t count = std::min(impl_->archive_entries.size(), overlay.enabled.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (!overlay.enabled[i])
                continue;
            if (const ArchiveEntry* entry = impl_->archive_entries[i].find(key)) {
                return ArchiveEntryPosition{i, entry->entry_index};
            }
        }
        return std::nullopt;
    });
}

std::optional<ResolvedArchiveEntry> ArchiveSet::resolve_archive_entry(std::string_view path) const {
    const ArchiveLookupKey lookup(path);
    const ArchiveKeyView key = lookup.view();
    auto entry = read_overlay([&](const ArchiveOverlayState& overlay) -> std::optional<ArchiveEntry> {
        const ArchiveEntry* winner = overlay.find_archive_winner(key);
        if (winner == nullptr)
            return std::nullopt;
        return *winner;
    });
    if (!entry)
        return std::nullopt;
    return ResolvedArchiveEntry{normalize_archive_entry_path(entry->entry_path),
                                std::filesystem::path(entry->entry_path), entry->archive_index, entry->entry_index};
}

ArchiveWinnersSnapshot ArchiveSet::snapshot_archive_winners() const {
    ArchiveWinnersSnapshot snapshot = read_overlay([](const ArchiveOverlayState& overlay) {
        ArchiveWinnersSnapshot copy;
        copy.revision = overlay.revision;
        copy.winners.reserve(overlay.winners.size());
        for (const auto& row : overlay.winners.rows()) {
            copy.winners.push_back({*row.key, std::filesystem::path(row.value->entry_path), row.value->archive_index,
                                    row.value->entry_index});
        }
        return copy;
    });
    std::sort(snapshot.winners.begin(), snapshot.winners.end(), [](const ArchiveWinner& a, const ArchiveWinner& b) {
        return std::pair(a.archive_index, a.entry_index) < std::pair(b.archive_index, b.entry_index);
    });
    return snapshot;
}

bool ArchiveSet::is_archive_directory(std::string_view path) const {
    const ArchiveLookupKey lookup(path);
    return read_overlay(
        [&](const ArchiveOverlayState& overlay) { return overlay.directories.contains(lookup.view()); });
}

tl::expected<std::vector<ArchiveKey>, io::IoError> ArchiveSet::list_archive_directory(std::string_view path) const {
    const ArchiveKey key = normalize_archive_entry_path(path);
    auto children = read_overlay(
        [&](const ArchiveOverlayState& overlay) { return overlay.directories.children(key.view(), overlay.winners); });
    if (!children)
        return tl::unexpected(io::IoError{io::IoErrorKind::NotFound, key.text(), {}});
    return std::move(*children);
}

bool is_required_archive(const std::filesystem::path& file_name) {
    const auto name = native_file_name(file_name);
    if (!name || text::find_utf8_error(*name))
        return false;
    return std::find(kRequiredArchives.begin(), kRequiredArchives.end(), *name) != kRequiredArchives.end();
}

}  // namespace kelvane_fpk::archive
