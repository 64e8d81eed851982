#include "game/launch/archive_discovery.hpp"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_game::launch {

namespace fs = std::filesystem;

namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lowercase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
    return out;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}

bool has_fpk_extension(const fs::path& path) {
    std::string name = path.filename().string();
    auto dot = name.rfind('.');
    // No extension: no full stop, a name that begins with its only full stop, or "..".
    if (dot == std::string::npos || dot == 0 || name == "..")
        return false;
    return ascii_iequal(std::string_view(name).substr(dot + 1), "fpk");
}

bool is_numbered_archive(std::string_view lower_name) {
    if (lower_name.size() < 5 || lower_name.front() != 'x' || !lower_name.ends_with(".fpk"))
        return false;
    std::string_view middle = lower_name.substr(1, lower_name.size() - 5);
    return std::all_of(middle.begin(), middle.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
}

}  // namespace

std::string path_display(const fs::path& path) {
    return kelvane_fpk::text::to_utf8_lossy(path.native());
}

tl::expected<fs::path, StartError> archive_folder() {
    if (const char* value = std::getenv("KELVANE_FPK_PATH"))
        return fs::path(value);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return tl::unexpected(StartError::from_os(ec));
    if (!exe.has_parent_path() || exe.parent_path() == exe)
        return tl::unexpected(StartError::other("executable has no parent directory"));
    return exe.parent_path();
}

std::optional<fs::path> next_archive_file_in_directory(fs::directory_iterator& listing,
                                                       std::optional<std::error_code>& error) {
    while (listing != fs::directory_iterator()) {
        fs::path path = listing->path();
        std::error_code ec;
        listing.increment(ec);
        if (ec) {
            error = ec;
            listing = fs::directory_iterator();
            // The entry read before the failure still counts.
        }
        auto name = path.filename();
        if (name == "." || name == "..")
            continue;
        return path;
    }
    return std::nullopt;
}

std::pair<bool, std::string> archive_discovery_order_key(const fs::path& path) {
    std::string name = ascii_lowercase(kelvane_fpk::text::to_utf8_lossy(path.filename().native()));
    return {!is_numbered_archive(name), name};
}

std::vector<std::string> find_missing_required_archives(const DiscoveredArchives& archives) {
    std::vector<std::string> missing;
    for (std::string_view required : kRequiredArchives) {
        bool found = std::any_of(archives.begin(), archives.end(),
                                 [&](const fs::path& p) { return ascii_iequal(p.filename().native(), required); });
        if (!found)
            missing.emplace_back(required);
    }
    return missing;
}

DiscoveryOutcome discover_archives(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator listing(folder, ec);
    if (ec) {
        return tl::unexpected(
            StartError{kind_of(ec), fmt::format("Cannot read {}: {}", path_display(folder), os_error_text(ec))});
    }
    std::vector<fs::path> kept;
    std::optional<std::error_code> listing_error;
    while (auto path = next_archive_file_in_directory(listing, listing_error)) {
        std::error_code status_error;
        // Follows symbolic links. Only regular files are archives: opening a pipe named like one would wait
        // for a writer forever.
        fs::file_status status = fs::status(*path, status_error);
        if (status_error || !fs::is_regular_file(status))
            continue;
        if (has_fpk_extension(*path))
            kept.push_back(std::move(*path));
    }
    if (listing_error)
        return tl::unexpected(StartError::from_os(*listing_error));

    std::stable_sort(kept.begin(), kept.end(), [](const fs::path& a, const fs::path& b) {
        return archive_discovery_order_key(a) < archive_discovery_order_key(b);
    });

    auto missing = find_missing_required_archives(kept);
    if (!missing.empty()) {
        return tl::unexpected(
            StartError{StartErrorKind::NotFound,
                       fmt::format("Missing: {}\nSearched: {}", fmt::join(missing, ", "), path_display(folder))});
    }
    return kept;
}

}  // namespace kelvane_game::launch
