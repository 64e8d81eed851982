#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/placeable_footprint_grid.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/placeable_definition_documents.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

// Half of it in centimetres, 32767, is the largest that fits an i16; compared as the f32 nearest the decimal so that
// the dimension itself is accepted.
constexpr float kMaxFootprintDimension = 655.34F;

struct GridFootprint {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<std::int16_t, 2> origin_cm{};
};

std::int16_t clamp_to_i16(double value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

// A cfootprint or dfootprint size as cells and a pivot at its centre; a 0 by 0 size may stand for one cell.
GridFootprint authored_grid(std::array<float, 2> size, bool zero_is_one_cell) {
    const double width = std::ceil(static_cast<double>(size[0]));
    const double height = std::ceil(static_cast<double>(size[1]));
    if (zero_is_one_cell && width == 0.0 && height == 0.0)
        return GridFootprint{1, 1, {50, 50}};
    return GridFootprint{clamp_to_i16(width),
                         clamp_to_i16(height),
                         {clamp_to_i16(std::round(static_cast<double>(size[0]) * 50.0)),
                          clamp_to_i16(std::round(static_cast<double>(size[1]) * 50.0))}};
}

std::optional<GridFootprint> box_grid(const FootprintBox& box) {
    const double width = std::max(1.0, std::ceil(static_cast<double>(box[2]) - box[0]));
    const double height = std::max(1.0, std::ceil(static_cast<double>(box[3]) - box[1]));
    const double origin_x = std::round(-static_cast<double>(box[0]) * 100.0);
    const double origin_y = std::round(-static_cast<double>(box[1]) * 100.0);
    const auto fits_i16 = [](double value) { return std::isfinite(value) && value >= -32768.0 && value <= 32767.0; };
    if (!(width <= 32767.0) || !(height <= 32767.0) || !fits_i16(origin_x) || !fits_i16(origin_y) ||
        width * height > static_cast<double>(kMaxFootprintCells))
        return std::nullopt;
    return GridFootprint{static_cast<std::int32_t>(width),
                         static_cast<std::int32_t>(height),
                         {static_cast<std::int16_t>(origin_x), static_cast<std::int16_t>(origin_y)}};
}

std::vector<FootprintCell> grid_cells(const GridFootprint& grid) {
    std::vector<FootprintCell> cells;
    if (grid.width <= 0 || grid.height <= 0)
        return cells;
    cells.reserve(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
    for (std::int32_t y = 0; y < grid.height; ++y)
        for (std::int32_t x = 0; x < grid.width; ++x)
            cells.push_back(FootprintCell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                          footprint_cell_flags::kOccupied});
    return cells;
}

// The six boolean words in normal key form; none for any other word.
std::optional<bool> boolean_word(std::string_view text) {
    const std::string word = normalize_source_key(text);
    if (word == "1" || word == "yes" || word == "true")
        return true;
    if (word == "0" || word == "no" || word == "false")
        return false;
    return std::nullopt;
}

// The first "delete", "prevent" or "allow" child, from the last, with a leaf child named like the keyword.
std::optional<bool> stomp_rule(const OrderedSourceElement& stomp_data, std::string_view keyword) {
    const auto& children = stomp_data.children;
    for (auto node = children.rbegin(); node != children.rend(); ++node) {
        const OrderedSourceElement* rule = node->as_element();
        if (rule == nullptr)
            continue;
        const bool prevent = source_names_match_loosely(rule->name, "prevent");
        if (!prevent && !source_names_match_loosely(rule->name, "delete") &&
            !source_names_match_loosely(rule->name, "allow"))
            continue;
        for (const OrderedSourceElement& leaf : rule->child_elements())
            if (leaf.child_elements().begin() == leaf.child_elements().end() &&
                source_names_match_loosely(leaf.name, keyword))
                return prevent;
    }
    return std::nullopt;
}

bool stomp_prevented(const SourceDefinition& definition) {
    for (const OrderedSourceElement* placement : collect_source_elements_across_types(definition, "FAPlacementData"))
        if (const OrderedSourceElement* stomp_data = find_source_descendant_element(*placement, "stompData")) {
            if (const auto path = stomp_rule(*stomp_data, "path"))
                return *path;
            return stomp_rule(*stomp_data, "entity").value_or(true);
        }
    return true;
}

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

// A placement attribute of the six boolean words: the default when absent, the error's message otherwise.
tl::expected<bool, WorldDefinitionLoweringError> placement_flag(const SourceDefinition& definition,
                                                                std::string_view attribute, bool default_value,
                                                                std::string_view invalid_message, bool quote_text) {
    const auto text = find_source_attribute_across_types(definition, "FAPlacementData", attribute);
    if (!text)
        return default_value;
    if (const auto value = boolean_word(*text))
        return *value;
    return tl::unexpected(definition_error(
        definition, quote_text ? fmt::format("{} {}", invalid_message, *text) : std::string(invalid_message)));
}

}  // namespace

tl::expected<float, WorldDefinitionLoweringError> read_footprint_dimension(const OrderedSourceElement& footprint,
                                                                           std::string_view element_name,
                                                                           std::string_view attribute_name) {
    const auto text = find_source_attribute_value(footprint, attribute_name);
    const auto value = text ? source_document::parse_source_f32(*text) : std::nullopt;
    if (!value || !std::isfinite(*value) || *value < 0.0F || *value > kMaxFootprintDimension)
        return tl::unexpected(new_world_definition_document_error_from_string(
            fmt::format("{} has invalid authored {}", element_name, attribute_name)));
    return *value;
}

tl::expected<std::optional<std::array<float, 2>>, WorldDefinitionLoweringError> read_authored_footprint_size(
    const OrderedSourceElement* placement_data) {
    if (placement_data == nullptr)
        return std::nullopt;
    const OrderedSourceElement* footprint = find_source_descendant_element(*placement_data, "cfootprint");
    if (footprint == nullptr)
        return std::nullopt;
    const auto width = read_footprint_dimension(*footprint, "cfootprint", "width");
    if (!width)
        return tl::unexpected(width.error());
    const auto height = read_footprint_dimension(*footprint, "cfootprint", "height");
    if (!height)
        return tl::unexpected(height.error());
    return std::array<float, 2>{*width, *height};
}

std::optional<FootprintBox> authored_footprint_box(const SourceDefinition& definition,
                                                   const std::optional<std::array<float, 2>>& size) {
    const OrderedSourceElement* shadow = find_inherited_source_element(definition, "TQMovingBlobShadowComponent");
    if (shadow == nullptr) {
        const std::vector<std::string> declared = collect_inherited_declared_types(definition);
        for (auto type = declared.rbegin(); shadow == nullptr && type != declared.rend(); ++type)
            if (const auto found = find_source_document_by_path(*definition.index, *type))
                shadow = find_source_descendant_element(found->element(), "TQMovingBlobShadowComponent");
    }
    if (shadow != nullptr) {
        const auto width_text = find_source_attribute_value(*shadow, "width");
        const auto width = width_text ? source_document::parse_source_f32(*width_text) : std::nullopt;
        if (width && std::isfinite(*width) && *width > 0.0F) {
            const auto length_text = find_source_attribute_value(*shadow, "length");
            const float length =
                (length_text ? source_document::parse_source_f32(*length_text) : std::nullopt).value_or(*width);
            if (std::isfinite(length) && length > 0.0F)
                return FootprintBox{-*width / 2.0F, -length / 2.0F, *width / 2.0F, length / 2.0F};
        }
    }
    if (const OrderedSourceElement* collision = find_inherited_source_element(definition, "TQCollisionComponent")) {
        const auto grid = find_source_attribute_value(*collision, "grid");
        if (grid && source_names_match_loosely(*grid, "footprint"))
            return FootprintBox{-0.125F, -0.125F, 0.125F, 0.125F};
    }
    if (size)
        return FootprintBox{-(*size)[0] / 2.0F, -(*size)[1] / 2.0F, (*size)[0] / 2.0F, (*size)[1] / 2.0F};
    return std::nullopt;
}

tl::expected<void, WorldDefinitionLoweringError> lower_placeable_definition(const SourceDefinition& definition,
                                                                            const std::optional<FootprintBox>& box,
                                                                            bool automatic_footprint,
                                                                            std::int64_t price_cents,
                                                                            LoweredDefinitionFragment& fragment) {
    const OrderedSourceElement* placement = find_inherited_source_element(definition, "FAPlacementData");
    std::optional<std::array<float, 2>> cfootprint;
    std::optional<std::array<float, 2>> dfootprint;
    for (const auto& [name, size] : {std::pair{std::string_view("cfootprint"), &cfootprint},
                                     std::pair{std::string_view("dfootprint"), &dfootprint}}) {
        const OrderedSourceElement* footprint = placement ? find_source_descendant_element(*placement, name) : nullptr;
        if (footprint == nullptr)
            continue;
        const auto width = read_footprint_dimension(*footprint, name, "width");
        if (!width)
            return tl::unexpected(width.error());
        const auto height = read_footprint_dimension(*footprint, name, "height");
        if (!height)
            return tl::unexpected(height.error());
        *size = std::array<float, 2>{*width, *height};
    }

    GridFootprint grid;
    if (box) {
        const auto measured = box_grid(*box);
        if (!measured)
            return tl::unexpected(definition_error(definition, "authored footprint bounds do not fit the cell grid"));
        grid = *measured;
    }
    if (cfootprint)
        grid = authored_grid(*cfootprint, true);
    const GridFootprint diagonal = dfootprint ? authored_grid(*dfootprint, false) : grid;

    PlaceableDefinition placeable;
    placeable.footprint_cells = grid_cells(grid);
    placeable.diagonal_footprint_cells = grid_cells(diagonal);
    placeable.origin_cm = grid.origin_cm;
    placeable.diagonal_origin_cm = diagonal.origin_cm;

    const auto flatten =
        placement_flag(definition, "terrainFlatten", false, "invalid FAPlacementData terrainFlatten value", true);
    if (!flatten)
        return tl::unexpected(flatten.error());
    if (*flatten)
        placeable.constraint_flags |= placement_constraint_flags::kFlattenTerrain;

    if (const auto headroom_text =
            find_source_attribute_across_types(definition, "FAPlacementData", "minimumHeadroom")) {
        const auto headroom = text_numbers::parse_standard_f32(*headroom_text);
        if (!headroom)
            return tl::unexpected(definition_error(definition, "invalid minimumHeadroom"));
        if (!std::isfinite(*headroom))
            return tl::unexpected(definition_error(definition, "non-finite minimumHeadroom"));
        placeable.minimum_headroom = *headroom == -1.0F ? 0.0F : *headroom;
    }
    const auto height_modifier =
        placement_flag(definition, "applyHeightModifier", true, "invalid applyHeightModifier", false);
    if (!height_modifier)
        return tl::unexpected(height_modifier.error());
    placeable.apply_height_modifier = *height_modifier;

    placeable.id = stable_id_from_source_key(definition.key);
    placeable.price_cents = price_cents;
    if (placement != nullptr) {
        static constexpr std::array<std::string_view, 1> kWeight = {"weight"};
        const auto weight = read_child_field_f32(*placement, kWeight, 1.0F);
        if (!weight)
            return tl::unexpected(weight.error());
        placeable.weight = *weight;
    }
    placeable.rotation_step_degrees = dfootprint ? 45 : 90;
    placeable.max_slope_permille = 65535;
    const auto moving = read_moving_entity_with_grid_footprint(definition);
    if (!moving)
        return tl::unexpected(moving.error());
    placeable.moving_entity_with_grid_footprint = *moving;
    placeable.automatic_footprint = automatic_footprint;

    const auto grid_snap =
        placement_flag(definition, "gridSnap", false, "invalid FAPlacementData gridSnap value", true);
    if (!grid_snap)
        return tl::unexpected(grid_snap.error());
    placeable.stomp_prevented = *grid_snap && stomp_prevented(definition);
    fragment.placeables.push_back(std::move(placeable));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
