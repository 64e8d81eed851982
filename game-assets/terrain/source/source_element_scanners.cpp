#include "game-assets/terrain/source/source_element_scanners.hpp"

#include <cmath>

namespace kelvane_game_assets::terrain::source {

tl::expected<std::optional<BehaviorRandomSetChoice>, behavior::BehaviorTaskAttributeError>
next_behavior_random_set_choice(source_document::SourceNodeCursor& nodes) {
    using behavior::BehaviorTaskAttributeError;
    const source_document::OrderedSourceElement* element = nodes.next_element();
    if (element == nullptr)
        return std::nullopt;
    const source_document::SourceChildElements children = element->child_elements();
    bool unmapped = children.begin() != children.end();
    for (const auto& attribute : element->attributes)
        unmapped = unmapped || attribute.name.view() != "weight";
    if (unmapped)
        return tl::unexpected(BehaviorTaskAttributeError{"TQBehRandomSet choice has unmapped policy"});
    const auto weight = behavior::read_exact_f32_attribute(*element, "weight");
    if (!weight)
        return tl::unexpected(weight.error());
    const float value = weight->value_or(0.0f);
    if (!std::isfinite(value) || value < 0.0f)
        return tl::unexpected(BehaviorTaskAttributeError{"TQBehRandomSet weight must be finite and nonnegative"});
    return BehaviorRandomSetChoice{element->name.str(), value};
}

}  // namespace kelvane_game_assets::terrain::source
