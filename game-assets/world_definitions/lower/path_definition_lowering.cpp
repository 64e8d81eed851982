#include "game-assets/world_definitions/lower/path_definition_lowering.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using source_document::OrderedSourceElement;

namespace {

constexpr std::uint16_t kDefaultDecalWidthCm = 150;

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string_view message) {
    return new_source_element_error(definition.document(), definition.element(), message);
}

// One decal side: the attribute as a number times 25, rounded half away from zero.
tl::expected<double, WorldDefinitionLoweringError> read_decal_side(const SourceDefinition& definition,
                                                                   const OrderedSourceElement& decal,
                                                                   std::string_view attribute_name,
                                                                   std::string_view missing_message) {
    const auto text = find_source_attribute_value(decal, attribute_name);
    const auto value = text ? source_document::parse_source_f64(*text) : std::nullopt;
    if (!value)
        return tl::unexpected(definition_error(definition, missing_message));
    return std::round(*value * 25.0);
}

}  // namespace

tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_terrain_decal_width_cm(
    const SourceDefinition& definition, std::span<const SourceDefinition> set_definitions,
    const DerivedDefinitionIndex* derived) {
    constexpr std::string_view kWidthCm = "widthCm";
    if (const auto width = find_inherited_source_property(definition, kWidthCm))
        return parse_typed_field_u16(*width, definition.document(), definition.element(), kWidthCm);

    constexpr std::string_view kDecal = "TQTerrainDecalComponent";
    const OrderedSourceElement* decal = find_inherited_source_element(definition, kDecal);
    if (!decal) {
        const auto source =
            derived ? find_derived_source_document_with_attribute(definition, *derived, kDecal, "dwidth")
                    : find_derived_source_document_with_attribute(definition, set_definitions, kDecal, "dwidth");
        if (source)
            decal = find_source_descendant_element(source->element(), kDecal);
    }
    if (!decal)
        return kDefaultDecalWidthCm;

    const auto width = read_decal_side(definition, *decal, "dwidth", "path terrain decal has no numeric dwidth");
    if (!width)
        return tl::unexpected(width.error());
    const auto height = read_decal_side(definition, *decal, "dheight", "path terrain decal has no numeric dheight");
    if (!height)
        return tl::unexpected(height.error());
    if (!std::isfinite(*width) || *width <= 0.0 || *width > 65535.0 || *width != *height)
        return tl::unexpected(
            definition_error(definition, "path terrain decal does not define one positive square width"));
    return static_cast<std::uint16_t>(*width);
}

tl::expected<void, WorldDefinitionLoweringError> lower_path_definition(
    const SourceDefinition& definition, std::span<const SourceDefinition> set_definitions,
    LoweredDefinitionFragment& fragment, const DerivedDefinitionIndex* derived) {
    using Names = std::span<const std::string_view>;
    PathDefinition path;
    if (const OrderedSourceElement* surface = find_inherited_source_element(definition, "FAPath")) {
        if (const auto texture = find_source_attribute_value(*surface, "texture"))
            path.texture_id = stable_id_from_source_key(*texture);
        if (const auto curb = find_source_attribute_value(*surface, "curb"))
            path.curb_id = stable_id_from_source_key(*curb);
    }
    path.id = stable_id_from_source_key(definition.key);
    constexpr std::array<std::string_view, 2> kObject = {"object", "entity"};
    path.object_definition_id = read_typed_field_stable_id(definition, kObject);
    const auto width = read_terrain_decal_width_cm(definition, set_definitions, derived);
    if (!width)
        return tl::unexpected(width.error());
    path.width_cm = *width;

    constexpr std::array<std::string_view, 1> kCapacity = {"capacity"};
    constexpr std::array<std::string_view, 2> kSpeed = {"speedPermille", "speedMultiplier"};
    constexpr std::array<std::string_view, 2> kElevated = {"elevated", "isElevated"};
    constexpr std::array<std::string_view, 2> kSupport = {"supportPrefab", "support"};
    constexpr std::array<std::string_view, 2> kCurveSupport = {"curveSupportPrefab", "supportCurvePrefab"};
    constexpr std::array<std::string_view, 2> kGrade = {"maxSupportGradePermille", "supportGradePermille"};
    constexpr std::array<std::string_view, 2> kHeadroom = {"supportHeadroomCm", "minimumSupportClearanceCm"};
    constexpr std::array<std::string_view, 2> kNorthWest = {"surfaceNorthWestCm", "northWestHeightCm"};
    constexpr std::array<std::string_view, 2> kNorthEast = {"surfaceNorthEastCm", "northEastHeightCm"};
    constexpr std::array<std::string_view, 2> kSouthEast = {"surfaceSouthEastCm", "southEastHeightCm"};
    constexpr std::array<std::string_view, 2> kSouthWest = {"surfaceSouthWestCm", "southWestHeightCm"};
    constexpr std::array<std::string_view, 2> kCentre = {"surfaceCentreCm", "centerHeightCm"};

    for (const auto& [names, value, default_value] :
         {std::tuple{Names(kCapacity), &path.capacity, std::uint16_t{0}},
          std::tuple{Names(kSpeed), &path.speed_permille, std::uint16_t{1000}}}) {
        const auto read = read_typed_field_u16_or(definition, names, default_value);
        if (!read)
            return tl::unexpected(read.error());
        *value = *read;
    }
    const auto elevated = read_typed_field_bool(definition, kElevated, false);
    if (!elevated)
        return tl::unexpected(elevated.error());
    path.elevated = *elevated;
    path.support_prefab_id = read_typed_field_stable_id(definition, kSupport);
    path.curve_support_prefab_id = read_typed_field_stable_id(definition, kCurveSupport);
    for (const auto& [names, value, default_value] :
         {std::tuple{Names(kGrade), &path.max_support_grade_permille, std::uint16_t{1000}},
          std::tuple{Names(kHeadroom), &path.support_headroom_cm, std::uint16_t{0}}}) {
        const auto read = read_typed_field_u16_or(definition, names, default_value);
        if (!read)
            return tl::unexpected(read.error());
        *value = *read;
    }
    for (const auto& [names, value] : {std::pair{Names(kNorthWest), &path.surface_north_west_cm},
                                       std::pair{Names(kNorthEast), &path.surface_north_east_cm},
                                       std::pair{Names(kSouthEast), &path.surface_south_east_cm},
                                       std::pair{Names(kSouthWest), &path.surface_south_west_cm},
                                       std::pair{Names(kCentre), &path.surface_centre_cm}}) {
        const auto read = read_typed_field_i16(definition, names);
        if (!read)
            return tl::unexpected(read.error());
        *value = *read;
    }
    fragment.paths.push_back(std::move(path));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
