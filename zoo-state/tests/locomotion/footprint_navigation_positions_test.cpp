#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "zoo-state/locomotion/terrain_derived_navigation_graph_operations.hpp"
#include "zoo-state/tests/locomotion/navigation_graph_fixture.hpp"

namespace kelvane_zoo_state::locomotion {
namespace {

using testing::make_navigation_graph;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// A 2 x 2 tile graph of 4 x 4 one-metre cells; footprint cells of one metre starting at the world origin, so
// footprint cell (i, j) lies over grid column i and row -1 - j.
struct Footprints : ::testing::Test {
    ActiveTerrainDerivedNavigationGraph graph = make_navigation_graph(2, 2, 4, 100);
    FootprintNavigationFrame frame{0.0F, 0.0F, 1.0F};
    NavAgent agent{0.5F, 1.0F, 1.0F, NavFlags{0x01}};
    glm::vec3 reference{0.0F, 0.0F, 0.0F};
    std::vector<glm::vec3> positions;

    std::size_t collect(const std::vector<glm::ivec2>& footprint) {
        return collect_footprint_navigation_positions(graph, footprint, frame, agent, reference, positions);
    }
    TerrainNavigationNode& node(std::uint32_t column, std::uint32_t row) {
        return graph.nodes[*terrain_navigation_node_at_cell(graph, column, row)];
    }
};

TEST_F(Footprints, CellsBecomeNodeCentresInMetres) {
    node(2, 0).height_cm = 125;
    ASSERT_EQ(collect({{2, -1}}), 1U);
    EXPECT_EQ(positions[0], glm::vec3(2.5F, 1.25F, -0.5F));
}

TEST_F(Footprints, InvalidInputsGiveNothing) {
    struct Case {
        const char* name;
        NavAgent agent;
        glm::vec3 reference;
    };
    const Case cases[] = {
        {"capability bits outside the low four", {0.5F, 1, 1, {0x10}}, {}},
        {"negative radius", {-0.1F, 1, 1, {0x01}}, {}},
        {"NaN radius", {nan, 1, 1, {0x01}}, {}},
        {"negative speed", {0.5F, -1, 1, {0x01}}, {}},
        {"infinite speed", {0.5F, inf, 1, {0x01}}, {}},
        {"zero acceleration", {0.5F, 1, 0, {0x01}}, {}},
        {"NaN reference", {0.5F, 1, 1, {0x01}}, {0, nan, 0}},
        {"infinite reference", {0.5F, 1, 1, {0x01}}, {inf, 0, 0}},
    };
    for (const Case& c : cases) {
        agent = c.agent;
        reference = c.reference;
        positions.assign(3, glm::vec3(9.0F));
        EXPECT_EQ(collect({{0, -1}, {1, -1}}), 0U) << c.name;
        EXPECT_TRUE(positions.empty()) << c.name;
    }
}

TEST_F(Footprints, GraphsAndFootprintsThatCannotAnswer) {
    EXPECT_EQ(collect({}), 0U);
    graph.spacing_cm = 0;
    EXPECT_EQ(collect({{0, -1}}), 0U);
    graph = make_navigation_graph(2, 2, 4, 100);
    graph.tiles_per_row = 0x4000'0000;  // columns overflow 32 bits
    EXPECT_EQ(collect({{0, -1}}), 0U);
}

TEST_F(Footprints, CellCentresOutsideTheGridAreLeftOut) {
    struct Case {
        const char* name;
        FootprintNavigationFrame frame;
        std::vector<glm::ivec2> footprint;
        std::vector<glm::vec3> expected;
    };
    const Case cases[] = {
        {"centre at x = -0.01 m", {-0.51F, 0.0F, 1.0F}, {{0, -1}}, {}},
        {"centre at x = 0 maps to column 0", {-0.5F, 0.0F, 1.0F}, {{0, -1}}, {{0.5F, 0.0F, -0.5F}}},
        {"centre at z = 0.01 m", {0.0F, -0.49F, 1.0F}, {{0, 0}}, {}},
        {"centre at z = 0 maps to row 0", {0.0F, -0.5F, 1.0F}, {{0, 0}}, {{0.5F, 0.0F, -0.5F}}},
        {"past the last column", {0.0F, 0.0F, 1.0F}, {{8, -1}, {7, -1}}, {{7.5F, 0.0F, -0.5F}}},
        {"past the last row", {0.0F, 0.0F, 1.0F}, {{0, -9}}, {}},
        {"far beyond the grid", {0.0F, 0.0F, 1.0F}, {{2'000'000'000, -1}}, {}},
        {"NaN frame", {nan, 0.0F, 1.0F}, {{0, -1}}, {}},
        {"NaN cell size", {0.0F, 0.0F, nan}, {{0, -1}}, {}},
    };
    for (const Case& c : cases) {
        frame = c.frame;
        collect(c.footprint);
        EXPECT_EQ(positions, c.expected) << c.name;
    }
}

TEST_F(Footprints, UnusableNodesAreLeftOut) {
    struct Case {
        const char* name;
        std::uint16_t flags;
        std::uint16_t clearance_cm;
        std::uint16_t agent_bits;
        bool kept;
    };
    const Case cases[] = {
        {"open land", 0x0F, 100, 0x01, true},
        {"water", 0x4F, 100, 0x0F, false},
        {"closed", 0x2F, 100, 0x0F, false},
        {"closed water", 0x6F, 100, 0x0F, false},
        {"marked", 0x8F, 100, 0x01, true},
        {"no shared class", 0x0E, 100, 0x01, false},
        {"one shared class", 0x02, 100, 0x03, true},
        {"agent high bits ignored", 0x0F, 100, 0xFF02, true},
        {"clearance 49 cm for a 0.5 m agent", 0x0F, 49, 0x01, false},
        {"clearance 50 cm for a 0.5 m agent", 0x0F, 50, 0x01, true},
    };
    for (const Case& c : cases) {
        graph.nodes.assign(graph.nodes.size(), TerrainNavigationNode{0, 1.0F, c.clearance_cm, 0, c.flags});
        agent.flags.bits = c.agent_bits;
        EXPECT_EQ(collect({{0, -1}}), c.kept ? 1U : 0U) << c.name;
    }
}

TEST_F(Footprints, NearestFirstThenByXThenByZWithoutDuplicates) {
    reference = {4.0F, 50.0F, -4.0F};  // y does not order
    // Node centres (x, z): (3.5, -3.5), (4.5, -3.5), (3.5, -4.5), (4.5, -4.5) are equally near; (1.5, -0.5) is far.
    collect({{1, -1}, {4, -5}, {3, -4}, {3, -5}, {4, -4}, {3, -4}, {4, -5}});
    const std::vector<glm::vec3> expected = {
        {3.5F, 0.0F, -4.5F}, {3.5F, 0.0F, -3.5F}, {4.5F, 0.0F, -4.5F}, {4.5F, 0.0F, -3.5F}, {1.5F, 0.0F, -0.5F}};
    EXPECT_EQ(positions, expected);
}

TEST_F(Footprints, TwoCellsOnOneNodeYieldOnePosition) {
    frame.cell_size = 0.25F;  // four footprint cells per node along each axis
    EXPECT_EQ(collect({{0, -1}, {1, -1}, {3, -4}}), 1U);
    EXPECT_EQ(positions[0], glm::vec3(0.5F, 0.0F, -0.5F));
}

TEST_F(Footprints, LongListsAreOrderedLikeShortOnes) {
    std::vector<glm::ivec2> footprint;
    for (int i = 7; i >= 0; --i) {
        for (int j = -1; j >= -8; --j) {
            footprint.emplace_back(i, j);
        }
    }
    reference = {0.0F, 0.0F, 0.0F};
    ASSERT_EQ(collect(footprint), 64U);
    for (std::size_t k = 1; k < positions.size(); ++k) {
        const glm::vec3 a = positions[k - 1];
        const glm::vec3 b = positions[k];
        const float da = a.x * a.x + a.z * a.z;
        const float db = b.x * b.x + b.z * b.z;
        EXPECT_TRUE(da < db || (da == db && (a.x < b.x || (a.x == b.x && a.z < b.z)))) << k;
    }
}

TEST_F(Footprints, OutputKeepsItsCapacity) {
    positions.reserve(32);
    const auto* storage = positions.data();
    collect({{0, -1}, {1, -1}});
    EXPECT_EQ(positions.size(), 2U);
    EXPECT_EQ(positions.data(), storage);
}

}  // namespace
}  // namespace kelvane_zoo_state::locomotion
