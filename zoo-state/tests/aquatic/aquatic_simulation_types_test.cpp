#include "zoo-state/aquatic/aquatic_simulation_types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelvane_zoo_state::aquatic {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A consistent tank: 4 m deep over 25 m², 100 m³.
TankWaterFigures tank(float depth = 4.0f, float area = 25.0f) {
    return {.floor = -depth, .top = 1.0f, .level = 0.0f, .area = area, .volume = area * depth};
}

SpeciesWaterNeeds needs() {
    return {.min_depth = 2.0f,
            .initial_space = 40.0f,
            .additional_space = 20.0f,
            .min_salinity_permille = 0,
            .max_salinity_permille = 25,
            .min_temperature_c = -2,
            .max_temperature_c = 24,
            .min_water_quality_permille = 600,
            .min_land_fraction_permille = 0,
            .max_land_fraction_permille = 200};
}

TankConditions fitting() {
    return {.occupied_space = 0.0f,
            .salinity_permille = 10,
            .temperature_c = 18,
            .water_quality_permille = 900,
            .land_fraction_permille = 100};
}

struct Case {
    std::string name;
    std::function<void(SpeciesWaterNeeds&, TankWaterFigures&, float& presence, TankConditions&)> edit;
    AquaticSuitability rating;
    TankFit fit;
};

TEST(TankSuitability, RatesAndClassifiesTanks) {
    const AquaticSuitability full{1000, 1000, 1000, 1000, 1000};
    const std::vector<Case> cases = {
        {"empty tank far larger than the initial space (2500 clamped)", [](auto&, auto&, auto&, auto&) {}, full,
         TankFit::Suitable},
        {"2 m deep for a species that needs 4 m",
         [](auto& n, auto& t, auto&, auto&) {
             n.min_depth = 4.0f;
             t = tank(2.0f, 50.0f);
         },
         {500, 1000, 1000, 1000, 500},
         TankFit::TooShallow},
        {"animals claim 90 of 100 m³, 20 m³ more needed",
         [](auto&, auto&, auto& presence, auto& c) {
             presence = 90.0f;
             c.occupied_space = 90.0f;
         },
         full, TankFit::TooSmall},
        {"first animal's initial space counted when nothing is present",
         [](auto& n, auto&, auto&, auto& c) {
             n.initial_space = 15.0f;
             c.occupied_space = 90.0f;
         },
         full, TankFit::TooSmall},
        {"salinity 30 against 0..25",
         [](auto&, auto&, auto&, auto& c) { c.salinity_permille = 30; },
         {1000, 1000, 0, 1000, 0},
         TankFit::WaterOrLandUnsuitable},
        {"temperature below a negative minimum",
         [](auto&, auto&, auto&, auto& c) { c.temperature_c = -3; },
         {1000, 1000, 0, 1000, 0},
         TankFit::WaterOrLandUnsuitable},
        {"quality 300 against a minimum of 600",
         [](auto&, auto&, auto&, auto& c) { c.water_quality_permille = 300; },
         {1000, 1000, 500, 1000, 500},
         TankFit::WaterOrLandUnsuitable},
        {"no minimum quality",
         [](auto& n, auto&, auto&, auto& c) {
             n.min_water_quality_permille = 0;
             c.water_quality_permille = 0;
         },
         full, TankFit::Suitable},
        {"land fraction outside its range",
         [](auto&, auto&, auto&, auto& c) { c.land_fraction_permille = 201; },
         {1000, 1000, 1000, 0, 0},
         TankFit::WaterOrLandUnsuitable},
        {"space short of the initial need",
         [](auto& n, auto&, auto&, auto&) { n.initial_space = 300.0f; },
         {1000, 333, 1000, 1000, 333},
         TankFit::TooSmall},
        {"no depth needed", [](auto& n, auto&, auto&, auto&) { n.min_depth = 0.0f; }, full, TankFit::Suitable},
        {"volume off area x depth by more than eight epsilons",
         [](auto&, auto& t, auto&, auto&) {
             t.volume = std::nextafter(std::nextafter(100.0f, 200.0f), 200.0f) + 1e-3f;
         },
         {},
         TankFit::Invalid},
        {"volume off area x depth within eight epsilons",
         [](auto&, auto& t, auto&, auto&) { t.volume = 100.0f * (1.0f + 7.0f * 0x1p-23f); }, full, TankFit::Suitable},
        {"level above the top", [](auto&, auto& t, auto&, auto&) { t.level = 2.0f; }, {}, TankFit::Invalid},
        {"level below the floor", [](auto&, auto& t, auto&, auto&) { t.level = -5.0f; }, {}, TankFit::Invalid},
        {"area not a number", [](auto&, auto& t, auto&, auto&) { t.area = kNaN; }, {}, TankFit::Invalid},
        {"overflowing depth rates depth 0",
         [](auto&, auto& t, auto&, auto&) {
             t = {.floor = -3e38f, .top = 3e38f, .level = 3e38f, .area = 1.0f, .volume = 1.0f};
         },
         {0, 25, 1000, 1000, 0},
         TankFit::TooSmall},
        {"minimum depth not a number",
         [](auto& n, auto&, auto&, auto&) { n.min_depth = kNaN; },
         {0, 1000, 1000, 1000, 0},
         TankFit::Invalid},
        {"negative minimum depth",
         [](auto& n, auto&, auto&, auto&) { n.min_depth = -1.0f; },
         {0, 1000, 1000, 1000, 0},
         TankFit::Invalid},
        {"initial space not a number falls back on the occupied space",
         [](auto& n, auto&, auto&, auto& c) {
             n.initial_space = kNaN;
             c.occupied_space = 50.0f;
         },
         full, TankFit::Invalid},
        {"infinite occupied space",
         [](auto&, auto&, auto&, auto& c) { c.occupied_space = kInf; },
         {1000, 0, 1000, 1000, 0},
         TankFit::Invalid},
        {"negative presence", [](auto&, auto&, auto& presence, auto&) { presence = -1.0f; }, full, TankFit::Invalid},
        {"salinity range upside down",
         [](auto& n, auto&, auto&, auto&) {
             n.min_salinity_permille = 30;
             n.max_salinity_permille = 5;
         },
         {1000, 1000, 0, 1000, 0},
         TankFit::Invalid},
        {"water quality above 1000", [](auto&, auto&, auto&, auto& c) { c.water_quality_permille = 1001; }, full,
         TankFit::Invalid},
        {"land maximum above 1000", [](auto& n, auto&, auto&, auto&) { n.max_land_fraction_permille = 1001; }, full,
         TankFit::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeciesWaterNeeds n = needs();
        TankWaterFigures t = tank();
        float presence = 0.0f;
        TankConditions conditions = fitting();
        c.edit(n, t, presence, conditions);
        EXPECT_EQ(tank_suitability_permille(n, t, conditions), c.rating);
        EXPECT_EQ(classify_tank_for_species(n, t, presence, conditions), c.fit);
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::aquatic
