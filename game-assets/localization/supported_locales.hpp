// Which locale a localisation document belongs to, from the language folder below a "lang" folder of its path,
// and the one locale the game shows: the installation's United States English texts, with no setting to change it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvane_game_assets::localization {

// The only locale whose catalogues are loaded.
inline constexpr std::string_view kEnglishLocale = "en-US";

// The folder after the first "lang" component (any ASCII case; separators "/" and "\"): a two-letter name is
// itself the locale, lower-cased; a four-character name is looked up among the Windows language identifiers and
// "oem1"; anything else, or no such folder, gives none. Pure.
std::optional<std::string> locale_from_localization_path(std::string_view path);

}  // namespace kelvane_game_assets::localization
