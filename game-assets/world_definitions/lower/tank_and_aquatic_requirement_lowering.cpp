#include "game-assets/world_definitions/lower/tank_and_aquatic_requirement_lowering.hpp"

#include <array>
#include <string_view>

#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr std::array<std::string_view, 2> kMinDepth = {"minDepthCm", "minimumDepthCm"};

// An optional typed field by the classic number rules; the default when absent.
template <class T, class Parse>
tl::expected<T, WorldDefinitionLoweringError> read_optional(const SourceDefinition& definition, std::string_view name,
                                                            Parse parse) {
    const auto text = find_inherited_source_property(definition, name);
    if (!text)
        return T{};
    return parse(*text, definition.document(), definition.element(), name);
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_tank_definition(const SourceDefinition& definition,
                                                                       LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kWall = {"wall", "wallDefinition"};
    constexpr std::array<std::string_view, 2> kFloor = {"floorMaterial", "floor"};
    constexpr std::array<std::string_view, 2> kWater = {"waterMaterial", "water"};
    constexpr std::array<std::string_view, 2> kMaxDepth = {"maxDepthCm", "maximumDepthCm"};
    TankDefinition tank;
    tank.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    tank.wall_definition_id = read_typed_field_stable_id(definition, kWall);
    tank.floor_material_id = read_typed_field_stable_id(definition, kFloor);
    tank.water_material_id = read_typed_field_stable_id(definition, kWater);
    const auto min_depth = read_required_typed_field_u16(definition, kMinDepth);
    if (!min_depth)
        return tl::unexpected(min_depth.error());
    const auto max_depth = read_required_typed_field_u16(definition, kMaxDepth);
    if (!max_depth)
        return tl::unexpected(max_depth.error());
    const auto capacity = read_required_typed_field_u32(definition, single_name("capacityLitresPerCell"));
    if (!capacity)
        return tl::unexpected(capacity.error());
    const auto filtration = read_required_typed_field_u32(definition, single_name("filtrationPerDay"));
    if (!filtration)
        return tl::unexpected(filtration.error());
    tank.min_depth_cm = *min_depth;
    tank.max_depth_cm = *max_depth;
    tank.capacity_litres_per_cell = *capacity;
    tank.filtration_per_day = *filtration;
    fragment.tanks.push_back(tank);
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_aquatic_requirement(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kInitialSpace = {"initialSpaceM3", "f_RequiredInitialTankSpace"};
    constexpr std::array<std::string_view, 2> kAdditionalSpace = {"additionalSpaceM3", "f_RequiredAdditionalTankSpace"};
    AquaticRequirement requirement;
    requirement.id = read_typed_field_stable_id(definition, single_name("species"));
    const auto min_depth = read_required_typed_field_u16(definition, kMinDepth);
    if (!min_depth)
        return tl::unexpected(min_depth.error());
    requirement.min_depth_cm = *min_depth;
    const auto initial = read_required_typed_field_u32(definition, kInitialSpace);
    if (!initial)
        return tl::unexpected(initial.error());
    requirement.initial_space_m3 = *initial;
    const auto additional = read_required_typed_field_u32(definition, kAdditionalSpace);
    if (!additional)
        return tl::unexpected(additional.error());
    requirement.additional_space_m3 = *additional;

    const std::pair<std::string_view, std::uint16_t*> salinity[] = {
        {"minSalinityPermille", &requirement.min_salinity_permille},
        {"maxSalinityPermille", &requirement.max_salinity_permille}};
    for (const auto& [name, value] : salinity) {
        const auto read = read_optional<std::uint16_t>(definition, name, parse_typed_field_u16);
        if (!read)
            return tl::unexpected(read.error());
        *value = *read;
    }
    const std::pair<std::string_view, std::int16_t*> temperature[] = {
        {"minTemperatureC", &requirement.min_temperature_c}, {"maxTemperatureC", &requirement.max_temperature_c}};
    for (const auto& [name, value] : temperature) {
        const auto read = read_optional<std::int16_t>(definition, name, parse_typed_field_i16);
        if (!read)
            return tl::unexpected(read.error());
        *value = *read;
    }
    const auto quality = read_required_typed_field_u16(definition, single_name("waterQualityMin"));
    if (!quality)
        return tl::unexpected(quality.error());
    requirement.water_quality_min = *quality;
    const std::pair<std::string_view, std::uint16_t*> land[] = {
        {"minLandFractionPermille", &requirement.min_land_fraction_permille},
        {"maxLandFractionPermille", &requirement.max_land_fraction_permille}};
    for (const auto& [name, value] : land) {
        const auto read = read_optional<std::uint16_t>(definition, name, parse_typed_field_u16);
        if (!read)
            return tl::unexpected(read.error());
        *value = *read;
    }
    fragment.aquatic_requirements.push_back(requirement);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
