#include "game-assets/behavior/behavior_task_attribute_readers.hpp"

#include <fmt/core.h>

#include "game-assets/text_numbers/standard_number_syntax.hpp"

namespace kelvane_game_assets::behavior {

tl::expected<std::optional<float>, BehaviorTaskAttributeError> read_exact_f32_attribute(
    const source_document::OrderedSourceElement& element, std::string_view name) {
    const source_document::SourceText* value = element.attribute(name);
    if (value == nullptr)
        return std::nullopt;
    std::string_view text = value->view();
    while (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.remove_suffix(1);
    if (const auto parsed = text_numbers::parse_standard_f32(text))
        return *parsed;
    return tl::unexpected(BehaviorTaskAttributeError{fmt::format("{} has invalid {}", element.name.view(), name)});
}

}  // namespace kelvane_game_assets::behavior
