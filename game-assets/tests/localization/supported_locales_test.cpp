// The locale of a localisation document, derived from its language folder.
#include <gtest/gtest.h>

#include "game-assets/localization/supported_locales.hpp"

namespace {

using kelvane_game_assets::localization::locale_from_localization_path;

TEST(SupportedLocales, LocaleFromThePathsLanguageFolder) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"lang/1033/ui/strings.xml", "en-US"},
        {"Data\\LANG\\Oem1\\ui.xml", "en-US"},
        {"lang/2057/x.xml", "en-GB"},
        {"lang/3082/x.xml", "es-ES"},
        {"lang/1053/x.xml", "sv-SE"},
        {"lang/EN/x.xml", "en"},
        {"lang/1036/x.xml", "fr-FR"},
        {"lang/x.xml", std::nullopt},
        {"langs/1033/x.xml", std::nullopt},
        {"lang//1033/x.xml", std::nullopt},
        {"a/lang/xx/lang/1033/y.xml", "xx"},
        {"lang/9999/x.xml", std::nullopt},
        {"lang/1033", "en-US"},
        {"lang", std::nullopt},
        {"lang/", std::nullopt},
        {"ui/lang.xml", std::nullopt},
        {"lang/abc/x.xml", std::nullopt},
    };
    for (const auto& [path, locale] : cases)
        EXPECT_EQ(locale_from_localization_path(path), locale) << path;
}

}  // namespace
