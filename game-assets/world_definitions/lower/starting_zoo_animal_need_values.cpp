#include "game-assets/world_definitions/lower/starting_zoo_animal_need_values.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

kelvane_fpk::io::IoError scenario_error(const source_document::OrderedSourceDocument& document,
                                        const OrderedSourceElement& element, std::string_view message) {
    return kelvane_fpk::io::IoError{
        kelvane_fpk::io::IoErrorKind::InvalidData,
        fmt::format("{}:{}..{}: {}", source_document::normalized_source_path_string(document), element.span.start,
                    element.span.end, message),
        {}};
}

std::string_view local_name(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::optional<AnimalNeedKind> need_of_exact_word(std::string_view word) {
    for (const auto& [kind, need_word] : kAnimalNeedWords)
        if (word == need_word)
            return kind;
    return std::nullopt;
}

// The classic value v as 1000 − 10 v permille, clamped to 0..1000, with 16 fractional bits; single precision.
std::int32_t starting_value_q16(float classic) {
    const float remaining = std::clamp(100.0F - classic, 0.0F, 100.0F);
    const float scaled = std::round(remaining * 10.0F * 65536.0F);
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0F)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(scaled);
}

tl::expected<void, kelvane_fpk::io::IoError> collect_from(const source_document::OrderedSourceDocument& document,
                                                          const OrderedSourceElement& element,
                                                          std::vector<StartingAnimalNeedValue>& out) {
    if (local_name(element.name.view()) == "TQAIStateVar") {
        const source_document::SourceText* name = element.attribute("Name");
        if (const auto kind = name ? need_of_exact_word(name->view()) : std::nullopt) {
            const auto value = read_scenario_finite_f32_attribute(document, element, "Value");
            if (!value)
                return tl::unexpected(value.error());
            out.push_back({*kind, starting_value_q16(*value)});
        }
    }
    for (const OrderedSourceElement& child : element.child_elements())
        if (auto collected = collect_from(document, child, out); !collected)
            return collected;
    return {};
}

}  // namespace

tl::expected<float, kelvane_fpk::io::IoError> read_scenario_finite_f32_attribute(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& element,
    std::string_view attribute_name) {
    const source_document::SourceText* text = element.attribute(attribute_name);
    if (text == nullptr)
        return tl::unexpected(scenario_error(
            document, element, fmt::format("<{}> is missing {}", local_name(element.name.view()), attribute_name)));
    const auto value = text_numbers::parse_standard_f32(text->view());
    if (!value || !std::isfinite(*value))
        return tl::unexpected(
            scenario_error(document, element, fmt::format("{} is not a finite f32: {}", attribute_name, text->view())));
    return *value;
}

tl::expected<std::vector<StartingAnimalNeedValue>, kelvane_fpk::io::IoError> collect_starting_animal_need_values(
    const source_document::OrderedSourceDocument& document, const OrderedSourceElement& entity) {
    std::vector<StartingAnimalNeedValue> values;
    if (auto collected = collect_from(document, entity, values); !collected)
        return tl::unexpected(std::move(collected.error()));
    return values;
}

}  // namespace kelvane_game_assets::world_definitions::lower
