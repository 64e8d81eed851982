#include "game-assets/model_source/source_bool_word.hpp"

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"

namespace kelvane_game_assets::model_source {

std::optional<bool> parse_source_bool_word(std::string_view text) {
    using kelvane_fpk::archive::equals_ignore_ascii_case;
    const std::string_view word = kelvane_fpk::text::trim_white_space(text);
    for (std::string_view yes : {"1", "yes", "true"})
        if (equals_ignore_ascii_case(word, yes))
            return true;
    for (std::string_view no : {"0", "no", "false"})
        if (equals_ignore_ascii_case(word, no))
            return false;
    return std::nullopt;
}

}  // namespace kelvane_game_assets::model_source
