#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

#include <cmath>

#include <fmt/format.h>

#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"

namespace kelvane_game_assets::world_definitions::lower {

tl::expected<std::int32_t, WorldDefinitionLoweringError> dollars_to_stored_cents(
    double dollars, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element) {
    const double cents = dollars * 100.0;
    if (!std::isfinite(cents) || cents > 2147483647.0 || cents < -2147483648.0)
        return tl::unexpected(new_source_element_error(document, element, "money value exceeds stored cents"));
    // std::round rounds halves away from zero; the range check above keeps the result inside i32.
    return static_cast<std::int32_t>(std::round(cents));
}

tl::expected<std::array<float, 2>, WorldDefinitionLoweringError> parse_source_float_pair(std::string_view text) {
    constexpr std::string_view kSeparators = " \t\n\r";
    std::array<float, 2> pair{};
    std::size_t count = 0;
    std::size_t pos = 0;
    while (true) {
        pos = text.find_first_not_of(kSeparators, pos);
        if (pos == std::string_view::npos)
            break;
        std::size_t end = text.find_first_of(kSeparators, pos);
        if (end == std::string_view::npos)
            end = text.size();
        const auto value = source_document::parse_source_f32(text.substr(pos, end - pos));
        if (!value || count == pair.size()) {
            count = pair.size() + 1;
            break;
        }
        pair[count++] = *value;
        pos = end;
    }
    if (count != pair.size())
        return tl::unexpected(new_world_definition_document_error(fmt::format("invalid float pair {}", text)));
    return pair;
}

}  // namespace kelvane_game_assets::world_definitions::lower
