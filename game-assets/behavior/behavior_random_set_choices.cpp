#include "game-assets/behavior/behavior_random_set_choices.hpp"

#include <cmath>

#include "game-assets/terrain/source/source_f32_with_suffix.hpp"

namespace kelvane_game_assets::behavior {

tl::expected<std::optional<BehaviorRandomSetChoice>, BehaviorRandomSetError> next_random_set_choice(
    source_document::SourceNodeCursor& nodes) {
    const source_document::SourceElement* element = nodes.next_element();
    if (element == nullptr)
        return std::nullopt;
    BehaviorRandomSetChoice choice;
    choice.name = element->name.str();
    for (const auto& attribute : element->attributes) {
        if (attribute.name.view() != "weight") {
            return tl::unexpected(BehaviorRandomSetError{"TQBehRandomSet choice has unmapped policy"});
        }
    }
    if (const auto* weight = element->attribute("weight")) {
        const auto value = terrain::source::parse_source_f32_with_suffix(*weight);
        if (!value || !std::isfinite(*value) || *value < 0.0f) {
            return tl::unexpected(BehaviorRandomSetError{"TQBehRandomSet weight must be finite and nonnegative"});
        }
        choice.weight = *value;
    }
    return choice;
}

}  // namespace kelvane_game_assets::behavior
