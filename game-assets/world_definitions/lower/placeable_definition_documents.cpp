#include "game-assets/world_definitions/lower/placeable_definition_documents.hpp"

#include <array>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"
#include "game-assets/world_definitions/lower/footprint_cells_and_access_points.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

template <std::size_t N>
using Names = std::array<std::string_view, N>;

}  // namespace

tl::expected<bool, WorldDefinitionLoweringError> read_moving_entity_with_grid_footprint(
    const SourceDefinition& definition) {
    static constexpr Names<2> kNames = {"b_movingEntityWithGridFootprint", "movingEntityWithGridFootprint"};
    std::optional<std::string_view> text = find_inherited_source_property(definition, kNames);
    if (!text)
        if (const auto* shared = find_inherited_source_element(definition, "TQAIEntityDataShared"))
            text = find_source_attribute_value(*shared, kNames);
    if (!text)
        return false;
    const std::string word = normalize_source_key(*text);
    if (word == "1" || word == "yes" || word == "true")
        return true;
    if (word == "0" || word == "no" || word == "false")
        return false;
    return tl::unexpected(new_source_element_error_from_string(definition.document(), definition.element(),
                                                               fmt::format("invalid boolean {}", *text)));
}

tl::expected<void, WorldDefinitionLoweringError> lower_placeable_definition_document(
    const SourceDefinition& definition, LoweredDefinitionFragment& fragment) {
    static constexpr Names<2> kCells = {"cell", "footprintCell"};
    static constexpr Names<3> kEntrances = {"entrance", "entry", "accessPoint"};
    static constexpr Names<1> kWeight = {"weight"};
    static constexpr Names<2> kRotation = {"rotationIncrement", "rotationSnap"};
    static constexpr Names<2> kConstraints = {"constraints", "placementFlags"};
    static constexpr Names<2> kSlope = {"maxSlopePermille", "maxSlope"};
    static constexpr Names<2> kClearance = {"minClearanceCm", "clearance"};
    static constexpr Names<1> kCost = {"cost"};
    static constexpr Names<2> kUnlock = {"unlock", "unlockRequirement"};

    PlaceableDefinition placeable;
    for (const source_document::OrderedSourceElement* element : collect_inherited_source_elements(definition, kCells)) {
        auto cell = lower_footprint_cell(*element);
        if (!cell)
            return tl::unexpected(std::move(cell.error()));
        placeable.footprint_cells.push_back(*cell);
    }
    for (const source_document::OrderedSourceElement* element :
         collect_inherited_source_elements(definition, kEntrances)) {
        auto entrance = lower_object_access_point(*element);
        if (!entrance)
            return tl::unexpected(std::move(entrance.error()));
        placeable.entrances.push_back(*entrance);
    }
    placeable.diagonal_footprint_cells = placeable.footprint_cells;
    placeable.id = stable_id_from_source_key(definition.key);

    const auto weight = read_typed_field_f32_or(definition, kWeight, 1.0F);
    if (!weight)
        return tl::unexpected(weight.error());
    placeable.weight = *weight;
    for (auto* origin : {&placeable.origin_cm, &placeable.diagonal_origin_cm}) {
        const auto pivot = read_typed_field_i16_pair(definition, "pivotX", "pivotY");
        if (!pivot)
            return tl::unexpected(pivot.error());
        *origin = *pivot;
    }
    const auto rotation = read_typed_field_u16_or(definition, kRotation, 90);
    if (!rotation)
        return tl::unexpected(rotation.error());
    placeable.rotation_step_degrees = *rotation;
    const auto constraints =
        parse_source_flag_list(find_inherited_source_property(definition, kConstraints), placement_constraint_bit);
    if (!constraints)
        return tl::unexpected(constraints.error());
    placeable.constraint_flags = static_cast<std::uint32_t>(*constraints);

    const auto slope = read_typed_field_u16_or(definition, kSlope, 0);
    if (!slope)
        return tl::unexpected(slope.error());
    placeable.max_slope_permille = *slope;
    const auto clearance_cm = read_typed_field_u16_or(definition, kClearance, 0);
    if (!clearance_cm)
        return tl::unexpected(clearance_cm.error());
    placeable.minimum_headroom = static_cast<float>(*clearance_cm) * 0.01F;
    const auto price = read_price_cents(definition, kCost);
    if (!price)
        return tl::unexpected(price.error());
    placeable.price_cents = *price;
    placeable.unlock_requirement_id = read_typed_field_stable_id(definition, kUnlock);
    const auto moving = read_moving_entity_with_grid_footprint(definition);
    if (!moving)
        return tl::unexpected(moving.error());
    placeable.moving_entity_with_grid_footprint = *moving;
    fragment.placeables.push_back(std::move(placeable));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
