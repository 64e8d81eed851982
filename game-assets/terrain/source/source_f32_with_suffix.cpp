#include "game-assets/terrain/source/source_f32_with_suffix.hpp"

#include <charconv>
#include <limits>
#include <system_error>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_game_assets::terrain::source {

std::optional<float> parse_source_f32_with_suffix(std::string_view text) {
    text = kelvane_fpk::text::trim_white_space(text);
    while (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.remove_suffix(1);
    // The conversion takes no "+"; one leading "+" is part of the standard syntax.
    if (!text.empty() && text.front() == '+' && !(text.size() > 1 && (text[1] == '+' || text[1] == '-')))
        text.remove_prefix(1);
    if (text.empty() || text.find('(') != std::string_view::npos)
        return std::nullopt;
    float value = 0.0F;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for single precision: the value rounds to an infinity or to zero.
        double wide = 0.0;
        const auto [wide_end, wide_error] = std::from_chars(text.data(), text.data() + text.size(), wide);
        if (wide_end != text.data() + text.size())
            return std::nullopt;
        if (wide_error == std::errc::result_out_of_range)
            return text.find_first_of("eE") != std::string_view::npos && text[text.find_first_of("eE") + 1] == '-'
                       ? 0.0F
                       : (text.front() == '-' ? -1.0F : 1.0F) * std::numeric_limits<float>::infinity();
        return static_cast<float>(wide);
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

}  // namespace kelvane_game_assets::terrain::source
