#include "game-assets/localization/supported_locales.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_game_assets::localization {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 23> kFourCharacterFolders = {{
    {"oem1", "en-US"}, {"1033", "en-US"}, {"2057", "en-GB"}, {"1028", "zh-TW"}, {"2052", "zh-CN"}, {"1029", "cs-CZ"},
    {"1030", "da-DK"}, {"1031", "de-DE"}, {"1034", "es-ES"}, {"3082", "es-ES"}, {"1035", "fi-FI"}, {"1036", "fr-FR"},
    {"1038", "hu-HU"}, {"1040", "it-IT"}, {"1041", "ja-JP"}, {"1042", "ko-KR"}, {"1043", "nl-NL"}, {"1044", "nb-NO"},
    {"1045", "pl-PL"}, {"1046", "pt-BR"}, {"2070", "pt-PT"}, {"1049", "ru-RU"}, {"1053", "sv-SE"},
}};

std::string ascii_lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::optional<std::string> locale_from_localization_path(std::string_view path) {
    bool after_lang = false;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", begin), path.size());
        const std::string_view component = path.substr(begin, end - begin);
        begin = end + 1;
        if (!after_lang) {
            after_lang = kelvane_fpk::archive::equals_ignore_ascii_case(component, "lang");
            continue;
        }
        const std::string folder = ascii_lowercase(component);
        if (folder.size() == 2)
            return folder;
        if (folder.size() == 4)
            for (const auto& [name, locale] : kFourCharacterFolders)
                if (folder == name)
                    return std::string(locale);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kelvane_game_assets::localization
