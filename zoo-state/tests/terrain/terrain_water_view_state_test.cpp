#include "zoo-state/terrain/terrain_water_view_state.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvane_zoo_state::terrain {
namespace {

const engine::Entity kRegion = engine::Entity::from_bits(0x0000'0001'0000'0007ULL);

TEST(TerrainWaterViewState, UnderWaterOnlyStrictlyBelowARegionsSurface) {
    struct Case {
        std::string name;
        std::optional<glm::vec3> view;
        std::optional<TerrainWaterAtView> water;
        std::optional<bool> underwater;
        std::optional<engine::Entity> region;
        std::optional<float> surface;
        float stored_surface;
    };
    const glm::vec3 eye(1.0f, 2.0f, 3.0f);
    const Case cases[] = {
        {"below the surface", eye, TerrainWaterAtView{kRegion, 2.5f}, true, kRegion, 2.5f, 2.5f},
        {"exactly at the surface", eye, TerrainWaterAtView{kRegion, 2.0f}, false, std::nullopt, std::nullopt, 2.0f},
        {"above the surface", eye, TerrainWaterAtView{kRegion, 1.0f}, false, std::nullopt, std::nullopt, 1.0f},
        {"water without a region", eye, TerrainWaterAtView{std::nullopt, 9.0f}, false, std::nullopt, std::nullopt,
         9.0f},
        {"no water answer", eye, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 7.0f},
        {"no view", std::nullopt, TerrainWaterAtView{kRegion, 9.0f}, std::nullopt, std::nullopt, std::nullopt, 7.0f},
    };
    for (const Case& c : cases) {
        // A viewer under water before, below a surface of 7 m.
        TerrainWaterViewState state;
        update_terrain_water_view_state(state, glm::vec3(0.0f), TerrainWaterAtView{kRegion, 7.0f});
        update_terrain_water_view_state(state, c.view, c.water);
        EXPECT_EQ(state.view_position, c.view) << c.name;
        EXPECT_EQ(state.underwater, c.underwater) << c.name;
        EXPECT_EQ(state.underwater_region, c.region) << c.name;
        EXPECT_EQ(state.underwater_surface(), c.surface) << c.name;
        EXPECT_EQ(state.underwater_surface_m, c.stored_surface) << c.name;
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
