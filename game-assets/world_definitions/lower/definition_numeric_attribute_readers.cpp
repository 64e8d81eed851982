#include "game-assets/world_definitions/lower/definition_numeric_attribute_readers.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

std::string_view without_trailing_f(std::string_view text) {
    while (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.remove_suffix(1);
    return text;
}

// The attribute's value with every trailing "f" removed, converted; nothing when absent or no number.
std::optional<float> read_suffixed_f32(const OrderedSourceElement& element, std::string_view name) {
    const auto value = find_source_attribute_value(element, name);
    if (!value)
        return std::nullopt;
    return source_document::parse_source_f32(without_trailing_f(*value));
}

WorldDefinitionLoweringError named_error(const OrderedSourceDocument& document, const OrderedSourceElement& blamed,
                                         std::string_view message, std::string_view name) {
    std::string text(message);
    text.append(name);
    return new_source_element_error(document, blamed, text);
}

}  // namespace

tl::expected<float, WorldDefinitionLoweringError> read_required_overhead_camera_f32(
    const OrderedSourceDocument& document, const OrderedSourceElement& blamed, const OrderedSourceElement& element,
    std::string_view name) {
    if (const auto value = read_suffixed_f32(element, name))
        return *value;
    return tl::unexpected(named_error(document, blamed, "overhead camera is missing numeric ", name));
}

tl::expected<float, WorldDefinitionLoweringError> read_optional_camera_f32(const OrderedSourceDocument& document,
                                                                           const OrderedSourceElement& blamed,
                                                                           const OrderedSourceElement* element,
                                                                           std::string_view name, float default_value) {
    if (element == nullptr)
        return default_value;
    const auto text = find_source_attribute_value(*element, name);
    if (!text)
        return default_value;
    const auto value = source_document::parse_source_f32(without_trailing_f(*text));
    if (value && std::isfinite(*value))
        return *value;
    return tl::unexpected(named_error(document, blamed, "camera has invalid numeric ", name));
}

tl::expected<float, WorldDefinitionLoweringError> read_required_first_person_f32(const OrderedSourceDocument& document,
                                                                                 const OrderedSourceElement& blamed,
                                                                                 const OrderedSourceElement& element,
                                                                                 std::string_view name) {
    const auto value = read_suffixed_f32(element, name);
    if (value && std::isfinite(*value))
        return *value;
    return tl::unexpected(named_error(document, blamed, "first-person input is missing numeric ", name));
}

tl::expected<float, WorldDefinitionLoweringError> read_column_piece_height(const OrderedSourceDocument& document,
                                                                           const OrderedSourceElement& blamed,
                                                                           const OrderedSourceElement& element) {
    const auto text = find_source_attribute_value(element, "height");
    const auto value = text ? source_document::parse_source_f32(*text) : std::nullopt;
    if (value && std::isfinite(*value) && *value > 0.0F)
        return *value;
    return tl::unexpected(new_source_element_error(document, blamed, "column piece height must be positive"));
}

tl::expected<std::int32_t, WorldDefinitionLoweringError> parse_fence_cost_cents(const OrderedSourceDocument& document,
                                                                                const OrderedSourceElement& blamed,
                                                                                std::string_view cost) {
    const auto dollars = source_document::parse_source_f64(cost);
    if (!dollars)
        return tl::unexpected(new_source_element_error(document, blamed, "invalid authored fence cost"));
    return dollars_to_stored_cents(*dollars, document, blamed);
}

tl::expected<std::vector<float>, WorldDefinitionLoweringError> parse_transaction_cost_choices(
    const OrderedSourceDocument& document, const OrderedSourceElement& blamed, std::string_view choices) {
    std::vector<float> values;
    std::size_t pos = 0;
    while (true) {
        while (pos < choices.size()) {
            const std::size_t space = kelvane_fpk::text::white_space_length_at(choices, pos);
            if (space == 0)
                break;
            pos += space;
        }
        if (pos == choices.size())
            break;
        const std::size_t end = kelvane_fpk::text::find_white_space(choices, pos);
        const auto value = source_document::parse_source_f32(choices.substr(pos, end - pos));
        if (!value || !std::isfinite(*value))
            return tl::unexpected(new_source_element_error(document, blamed, "invalid transaction costChoice"));
        values.push_back(*value);
        pos = end;
    }
    return values;
}

bool is_source_true_word(std::string_view text) {
    const std::string_view trimmed = kelvane_fpk::text::trim_white_space(text);
    return trimmed == "true" || trimmed == "TRUE" || trimmed == "1";
}

}  // namespace kelvane_game_assets::world_definitions::lower
