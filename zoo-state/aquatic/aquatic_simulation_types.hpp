// How well a tank suits an aquatic species: the per-animal rating and the admission check made before an aquatic
// animal is placed or adopted into a tank.
#pragma once

#include <cstdint>

namespace kelvane_zoo_state::aquatic {

// A tank's hydrated water record. Depth is max(level - floor, 0).
struct TankWaterFigures {
    float floor = 0.0f;   // m
    float top = 0.0f;     // m
    float level = 0.0f;   // m, the water surface
    float area = 0.0f;    // m², the water surface area
    float volume = 0.0f;  // m³
};

// A species' aquatic requirement.
struct SpeciesWaterNeeds {
    float min_depth = 0.0f;         // m
    float initial_space = 0.0f;     // m³ the first animal of a tank needs
    float additional_space = 0.0f;  // m³ each further animal needs
    std::uint16_t min_salinity_permille = 0;
    std::uint16_t max_salinity_permille = 0;
    std::int16_t min_temperature_c = 0;
    std::int16_t max_temperature_c = 0;
    std::uint16_t min_water_quality_permille = 0;  // at most 1000
    std::uint16_t min_land_fraction_permille = 0;  // at most 1000
    std::uint16_t max_land_fraction_permille = 0;  // at most 1000
};

// The tank's current conditions, as the aquatic subsystem reads them from its tank components.
struct TankConditions {
    float occupied_space = 0.0f;  // m³ already claimed by the tank's animals
    std::uint16_t salinity_permille = 0;
    std::int16_t temperature_c = 0;
    std::uint16_t water_quality_permille = 0;
    std::uint16_t land_fraction_permille = 0;
};

// Component on an aquatic animal: permille factors, 0 to 1000; `overall` is the smallest of the other four.
struct AquaticSuitability {
    std::uint16_t depth = 0;
    std::uint16_t space = 0;
    std::uint16_t water = 0;
    std::uint16_t land = 0;
    std::uint16_t overall = 0;

    bool operator==(const AquaticSuitability&) const = default;
};

enum class TankFit : std::uint8_t {
    TooShallow = 1,
    TooSmall = 2,
    WaterOrLandUnsuitable = 3,
    Invalid = 4,
    Suitable = 5
};

// All finite, non-negative volume and area, top >= level >= floor, and a volume that agrees with area x depth to
// within eight single-precision epsilons (relative).
bool tank_water_figures_valid(const TankWaterFigures& tank);

// All zero when the figures are not valid.
AquaticSuitability tank_suitability_permille(const SpeciesWaterNeeds& needs, const TankWaterFigures& tank,
                                             const TankConditions& conditions);

// `presence` is the tank's presence figure of claimed space: above zero when animals already live there, so the
// newcomer needs only the additional space.
TankFit classify_tank_for_species(const SpeciesWaterNeeds& needs, const TankWaterFigures& tank, float presence,
                                  const TankConditions& conditions);

}  // namespace kelvane_zoo_state::aquatic
