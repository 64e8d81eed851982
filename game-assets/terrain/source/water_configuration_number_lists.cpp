#include "game-assets/terrain/source/water_configuration_number_lists.hpp"

#include <cmath>

#include "game-assets/text_numbers/standard_number_syntax.hpp"

namespace kelvane_game_assets::terrain::source {
namespace {

bool is_item_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ',';
}

}  // namespace

tl::expected<std::optional<std::vector<float>>, WaterConfigurationError> read_water_configuration_number_list(
    std::span<const source_document::SourceAttribute> attributes, std::string_view name) {
    const source_document::SourceAttribute* found = nullptr;
    for (const auto& attribute : attributes) {
        if (attribute.name.view() == name) {
            found = &attribute;
            break;
        }
    }
    if (found == nullptr)
        return std::nullopt;
    std::vector<float> numbers;
    const std::string_view text = found->value;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_item_separator(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_item_separator(text[i]))
            ++i;
        if (i == start)
            break;
        std::string_view item = text.substr(start, i - start);
        while (!item.empty() && (item.back() == 'f' || item.back() == 'F'))
            item.remove_suffix(1);
        const auto value = text_numbers::parse_standard_f32(item);
        if (!value || !std::isfinite(*value)) {
            return tl::unexpected(WaterConfigurationError{"invalid water configuration vector"});
        }
        numbers.push_back(*value);
    }
    return numbers;
}

}  // namespace kelvane_game_assets::terrain::source
