#include "zoo-state/aquatic/aquatic_simulation_types.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvane_zoo_state::aquatic {
namespace {

constexpr std::uint16_t kFull = 1000;

float tank_depth(const TankWaterFigures& tank) {
    return std::max(tank.level - tank.floor, 0.0f);
}

// r x 1000 limited to 0..1000 and truncated toward zero.
std::uint16_t permille_of(float ratio) {
    const float scaled = ratio * 1000.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 1000.0f)
        return kFull;
    return static_cast<std::uint16_t>(scaled);
}

bool finite_non_negative(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

template <class T>
bool within(T value, T min, T max) {
    return min <= max && min <= value && value <= max;
}

}  // namespace

bool tank_water_figures_valid(const TankWaterFigures& tank) {
    const bool finite = std::isfinite(tank.floor) && std::isfinite(tank.top) && std::isfinite(tank.level) &&
                        std::isfinite(tank.area) && std::isfinite(tank.volume);
    if (!finite || tank.volume < 0.0f || tank.area < 0.0f || tank.top < tank.level || tank.level < tank.floor) {
        return false;
    }
    const float expected = tank.area * tank_depth(tank);
    const float tolerance = 8.0f * std::numeric_limits<float>::epsilon() * std::max(std::fabs(expected), 1.0f);
    return std::fabs(tank.volume - expected) <= tolerance;
}

AquaticSuitability tank_suitability_permille(const SpeciesWaterNeeds& needs, const TankWaterFigures& tank,
                                             const TankConditions& conditions) {
    if (!tank_water_figures_valid(tank))
        return {};
    AquaticSuitability rating;

    const float depth = tank_depth(tank);
    if (std::isinf(depth) || !finite_non_negative(needs.min_depth)) {
        rating.depth = 0;
    } else if (needs.min_depth == 0.0f) {
        rating.depth = kFull;
    } else {
        rating.depth = permille_of(depth / needs.min_depth);
    }

    // fmax passes over a value that is not a number in favour of the other.
    const float need = std::fmax(conditions.occupied_space, needs.initial_space);
    if (!finite_non_negative(need)) {
        rating.space = 0;
    } else if (need == 0.0f) {
        rating.space = kFull;
    } else {
        rating.space = permille_of(tank.volume / need);
    }

    rating.water = needs.min_water_quality_permille == 0
                       ? kFull
                       : permille_of(static_cast<float>(conditions.water_quality_permille) /
                                     static_cast<float>(needs.min_water_quality_permille));
    if (!within(conditions.salinity_permille, needs.min_salinity_permille, needs.max_salinity_permille) ||
        !within(conditions.temperature_c, needs.min_temperature_c, needs.max_temperature_c)) {
        rating.water = 0;
    }

    rating.land =
        within(conditions.land_fraction_permille, needs.min_land_fraction_permille, needs.max_land_fraction_permille)
            ? kFull
            : 0;

    rating.overall = std::min({rating.depth, rating.space, rating.water, rating.land});
    return rating;
}

TankFit classify_tank_for_species(const SpeciesWaterNeeds& needs, const TankWaterFigures& tank, float presence,
                                  const TankConditions& conditions) {
    const bool invalid = !tank_water_figures_valid(tank) || !finite_non_negative(needs.min_depth) ||
                         !finite_non_negative(needs.initial_space) || !finite_non_negative(needs.additional_space) ||
                         !finite_non_negative(presence) || !finite_non_negative(conditions.occupied_space) ||
                         needs.min_salinity_permille > needs.max_salinity_permille ||
                         needs.min_temperature_c > needs.max_temperature_c ||
                         needs.min_land_fraction_permille > needs.max_land_fraction_permille ||
                         needs.min_water_quality_permille > kFull || needs.max_land_fraction_permille > kFull ||
                         conditions.water_quality_permille > kFull || conditions.land_fraction_permille > kFull;
    if (invalid)
        return TankFit::Invalid;

    if (needs.min_depth > tank_depth(tank))
        return TankFit::TooShallow;
    const float newcomer = std::max(presence > 0.0f ? needs.additional_space : needs.initial_space, 0.0f);
    if (newcomer + conditions.occupied_space > tank.volume)
        return TankFit::TooSmall;

    const AquaticSuitability rating = tank_suitability_permille(needs, tank, conditions);
    return rating.water == kFull && rating.land == kFull ? TankFit::Suitable : TankFit::WaterOrLandUnsuitable;
}

}  // namespace kelvane_zoo_state::aquatic
