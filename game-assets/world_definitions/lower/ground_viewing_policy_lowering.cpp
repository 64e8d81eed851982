#include "game-assets/world_definitions/lower/ground_viewing_policy_lowering.hpp"

#include <array>
#include <utility>

#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

std::optional<std::string_view> find_max_slope_attribute(const source_document::OrderedSourceElement& element) {
    // Documents nest at most a few hundred elements deep, so the search recurses.
    if (const auto value = find_source_attribute_value(element, "maxSlope"))
        return value;
    for (const auto& child : element.child_elements())
        if (const auto value = find_max_slope_attribute(child))
            return value;
    return std::nullopt;
}

tl::expected<GroundViewingPolicy, WorldDefinitionLoweringError> lower_ground_viewing_policy(
    const SourceDefinition& definition) {
    GroundViewingPolicy policy;
    if (const auto slope = find_max_slope_attribute(definition.element())) {
        const auto parsed = parse_typed_field_f32(*slope, definition.document(), definition.element(), "maxSlope");
        if (!parsed)
            return tl::unexpected(parsed.error());
        policy.max_slope = *parsed;
    }
    const std::pair<std::string_view, float*> views[] = {{"viewingDistanceGround", &policy.viewing_distance_ground},
                                                         {"viewingRangeGround", &policy.viewing_range_ground},
                                                         {"guestViewHeight", &policy.guest_view_height}};
    for (const auto& [name, value] : views) {
        const auto read = read_required_typed_field_f32(definition, single_name(name));
        if (!read)
            return tl::unexpected(read.error());
        *value = *read;
    }
    const auto area = read_required_typed_field_u16(definition, single_name("minOpenAreaSize"));
    if (!area)
        return tl::unexpected(area.error());
    policy.min_open_area_size = *area;
    return policy;
}

}  // namespace kelvane_game_assets::world_definitions::lower
