#include "game-assets/world_definitions/lower/tank_manager_and_manipulation_policy_lowering.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "game-assets/world_definitions/lower/single_candidate_name.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr double kU32Max = 4294967295.0;

tl::expected<std::int32_t, WorldDefinitionLoweringError> read_centimetres(const SourceDefinition& definition,
                                                                          std::string_view name) {
    const auto metres = read_required_typed_field_f64(definition, single_name(name));
    if (!metres)
        return tl::unexpected(metres.error());
    return metres_to_stored_centimetres(*metres, definition.document(), definition.element());
}

tl::expected<std::uint16_t, WorldDefinitionLoweringError> fraction_to_permille(double fraction) {
    if (!std::isfinite(fraction) || fraction < 0.0 || fraction > 1.0)
        return tl::unexpected(
            new_world_definition_document_error("tank manipulation dynamic-speed fraction is outside 0..=1"));
    return static_cast<std::uint16_t>(std::round(fraction * 1000.0));
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_tank_manager_policy(const SourceDefinition& definition,
                                                                           LoweredDefinitionFragment& fragment) {
    const auto water = read_centimetres(definition, "waterHeightOffset");
    if (!water)
        return tl::unexpected(water.error());
    const auto floor = read_centimetres(definition, "floorHeightOffset");
    if (!floor)
        return tl::unexpected(floor.error());
    const auto water_depth = read_centimetres(definition, "minimumWaterDepth");
    if (!water_depth)
        return tl::unexpected(water_depth.error());
    if (*water_depth < 0)
        return tl::unexpected(
            new_source_element_error(definition.document(), definition.element(), "negative minimumWaterDepth"));
    const auto show_depth = read_centimetres(definition, "minimumShowTankDepth");
    if (!show_depth)
        return tl::unexpected(show_depth.error());
    if (*show_depth < 0)
        return tl::unexpected(
            new_source_element_error(definition.document(), definition.element(), "negative minimumShowTankDepth"));
    fragment.tank_surface_policy = TankSurfacePolicy{*water, *floor};
    fragment.tank_depth_policy = TankDepthPolicy{*water_depth, *show_depth};
    return {};
}

tl::expected<std::uint32_t, WorldDefinitionLoweringError> tank_speed_to_millimetres_per_second(double metres) {
    const double millimetres = metres * 1000.0;
    if (!std::isfinite(millimetres) || millimetres < 1.0 || millimetres > kU32Max)
        return tl::unexpected(new_world_definition_document_error(
            "tank manipulation speed does not fit positive millimetres per second"));
    return static_cast<std::uint32_t>(std::round(millimetres));
}

tl::expected<std::uint32_t, WorldDefinitionLoweringError> tank_speed_multiplier_to_q16(double multiplier) {
    if (!std::isfinite(multiplier) || multiplier <= 0.0)
        return tl::unexpected(
            new_world_definition_document_error("tank manipulation speed multiplier must be finite and positive"));
    const double q16 = std::round(multiplier * 65536.0);
    if (q16 < 1.0 || q16 > kU32Max)
        return tl::unexpected(
            new_world_definition_document_error("tank manipulation speed multiplier exceeds stored Q16"));
    return static_cast<std::uint32_t>(q16);
}

tl::expected<TankEditPolicy, WorldDefinitionLoweringError> lower_tank_edit_policy(const SourceDefinition& definition) {
    constexpr std::array<std::string_view, 9> kNames = {"tankFloorSpeed",
                                                        "tankWallSpeed",
                                                        "tankFillDrainSpeed",
                                                        "tankDynamicSpeedAdjFast",
                                                        "tankDynamicSpeedAdjSlow",
                                                        "tankDynamicFillSpeedStartPct",
                                                        "tankDynamicFillSpeedEndPct",
                                                        "tankDynamicDrainSpeedStartPct",
                                                        "tankDynamicDrainSpeedEndPct"};
    std::array<double, 9> values{};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const auto read = read_required_typed_field_f64(definition, single_name(kNames[i]));
        if (!read)
            return tl::unexpected(read.error());
        values[i] = *read;
    }
    TankEditPolicy policy;
    std::uint32_t* const speeds[] = {&policy.floor_speed_mm_per_s, &policy.wall_speed_mm_per_s,
                                     &policy.fill_drain_speed_mm_per_s};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto converted = tank_speed_to_millimetres_per_second(values[i]);
        if (!converted)
            return tl::unexpected(converted.error());
        *speeds[i] = *converted;
    }
    std::uint32_t* const multipliers[] = {&policy.dynamic_speed_adj_fast_q16, &policy.dynamic_speed_adj_slow_q16};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto converted = tank_speed_multiplier_to_q16(values[3 + i]);
        if (!converted)
            return tl::unexpected(converted.error());
        *multipliers[i] = *converted;
    }
    std::uint16_t* const fractions[] = {
        &policy.dynamic_fill_speed_start_permille, &policy.dynamic_fill_speed_end_permille,
        &policy.dynamic_drain_speed_start_permille, &policy.dynamic_drain_speed_end_permille};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto converted = fraction_to_permille(values[5 + i]);
        if (!converted)
            return tl::unexpected(converted.error());
        *fractions[i] = *converted;
    }
    return policy;
}

}  // namespace kelvane_game_assets::world_definitions::lower
