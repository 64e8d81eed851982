// Finding the classic archives: the archive folder, its `.fpk` files in their fixed order, and the check that the
// three required archives are among them.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game/launch/start_error.hpp"

namespace kelvane_game::launch {

inline constexpr std::array<std::string_view, 3> kRequiredArchives = {"x300_000.fpk", "x301_000.fpk", "x302_000.fpk"};

using DiscoveredArchives = std::vector<std::filesystem::path>;
using DiscoveryOutcome = tl::expected<DiscoveredArchives, StartError>;

// The folder that holds the archives: KELVANE_FPK_PATH when set (even empty), used unchanged; else the folder of
// the running executable.
tl::expected<std::filesystem::path, StartError> archive_folder();

// The next path of the folder listing (folder joined with the entry name), skipping "." and "..". When the
// listing reports an error it is stored in `error` and the sequence ends.
std::optional<std::filesystem::path> next_archive_file_in_directory(std::filesystem::directory_iterator& listing,
                                                                    std::optional<std::error_code>& error);

// The ordering key: (not a numbered archive, lower-cased file name). Numbered archives ("x", digits or
// underscores, ".fpk") come first; names compare byte by byte.
std::pair<bool, std::string> archive_discovery_order_key(const std::filesystem::path& path);

// The required names, in their fixed order, that no discovered file name equals without regard to ASCII case.
std::vector<std::string> find_missing_required_archives(const DiscoveredArchives& archives);

// Lists `folder`, keeps the `.fpk` files, orders them and checks the required ones.
DiscoveryOutcome discover_archives(const std::filesystem::path& folder);

// The display form of a path: its text with each maximal invalid UTF-8 sequence replaced by one U+FFFD.
std::string path_display(const std::filesystem::path& path);

}  // namespace kelvane_game::launch
