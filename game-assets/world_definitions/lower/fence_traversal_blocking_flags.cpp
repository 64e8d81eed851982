#include "game-assets/world_definitions/lower/fence_traversal_blocking_flags.hpp"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using source_document::OrderedSourceElement;

namespace {

using Elements = std::vector<const OrderedSourceElement*>;

tl::expected<double, WorldDefinitionLoweringError> parse_collision_score(const SourceDefinition& definition,
                                                                         std::string_view text) {
    const auto score = source_document::parse_source_f64(text);
    if (!score || !std::isfinite(*score))
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "invalid authored fence collision score"));
    return *score;
}

// "TRUE" in any case, or exactly "1", after trimming.
bool is_passable_word(std::string_view text) {
    const std::string_view trimmed = kelvane_fpk::text::trim_white_space(text);
    return trimmed == "1" || normalize_source_key(trimmed) == "true";
}

tl::expected<double, WorldDefinitionLoweringError> base_collision_score(const SourceDefinition& definition,
                                                                        const Elements& collisions) {
    for (const OrderedSourceElement* collision : collisions) {
        if (const auto passable = find_source_attribute_value(*collision, "isPassable")) {
            if (is_passable_word(*passable))
                return 0.0;
            break;
        }
    }
    for (const OrderedSourceElement* collision : collisions)
        if (const auto score = find_source_attribute_value(*collision, "score"))
            return parse_collision_score(definition, *score);
    return 10000.0;
}

}  // namespace

tl::expected<FenceTraversalBlockingFlags, WorldDefinitionLoweringError> lower_fence_traversal_blocking_flags(
    const SourceDefinition& definition) {
    const Elements collisions = collect_source_elements_across_types(definition, "TQGCollisionData");
    const auto base = base_collision_score(definition, collisions);
    if (!base)
        return tl::unexpected(base.error());

    constexpr std::pair<std::string_view, FenceTraversalBlockingFlags> kMovers[] = {
        {"guest", fence_traversal_blocking::kGuest},
        {"staff", fence_traversal_blocking::kStaff},
        {"animal", fence_traversal_blocking::kAnimal},
        {"vehicle", fence_traversal_blocking::kVehicle},
    };
    FenceTraversalBlockingFlags flags = 0;
    for (const auto& [mover, bit] : kMovers) {
        double score = *base;
        for (const OrderedSourceElement* collision : collisions) {
            const OrderedSourceElement* type_scores = find_source_descendant_element(*collision, "typeScores");
            if (!type_scores)
                continue;
            const auto text = find_source_attribute_value(*type_scores, mover);
            if (!text)
                continue;
            const auto parsed = parse_collision_score(definition, *text);
            if (!parsed)
                return tl::unexpected(parsed.error());
            score = *parsed;
            break;
        }
        if (score > 0.0)
            flags |= bit;
    }
    return flags;
}

}  // namespace kelvane_game_assets::world_definitions::lower
