#include "zoo-state/topology/topology_grid_geometry.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvane_zoo_state::topology {
namespace {

using P = TopologyGridPoint;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::string show(const P& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ", " + std::to_string(p.level) + ")";
}

TEST(TopologyGridEdgeKey, OrdersEndsLexicographicallyAndRefusesLoops) {
    struct Case {
        P a, b;
        std::optional<TopologyGridEdgeKey> key;
    };
    const std::vector<Case> cases{
        {{3, 4, 0}, {3, 2, 5}, TopologyGridEdgeKey{{3, 2, 5}, {3, 4, 0}}},
        {{-1, 0, 0}, {0, -5, 0}, TopologyGridEdgeKey{{-1, 0, 0}, {0, -5, 0}}},
        {{2, 2, -1}, {2, 2, 1}, TopologyGridEdgeKey{{2, 2, -1}, {2, 2, 1}}},
        {{7, 7, 7}, {7, 7, 7}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonical_grid_edge_key(c.a, c.b), c.key) << show(c.a) << " " << show(c.b);
        EXPECT_EQ(canonical_grid_edge_key(c.b, c.a), c.key) << show(c.b) << " " << show(c.a);
    }
}

TEST(TopologyGridEdgeTransform, PlacesAtFirstEndAndTurnsLocalXTowardsSecond) {
    const TopologyGrid grid{10.0f, 20.0f, 0.5f};
    struct Case {
        P a, b;
        glm::vec3 translation;
        glm::vec3 local_x_turned_to;
    };
    const std::vector<Case> cases{
        {{2, 4, 1}, {2, 6, 1}, {11.0f, 1.0f, 22.0f}, {0.0f, 0.0f, 1.0f}},
        {{2, 4, 1}, {2, 2, 1}, {11.0f, 1.0f, 22.0f}, {0.0f, 0.0f, -1.0f}},
        {{0, 0, -3}, {4, 0, -3}, {10.0f, -3.0f, 20.0f}, {1.0f, 0.0f, 0.0f}},
        {{0, 0, 0}, {-1, 1, 0}, {10.0f, 0.0f, 20.0f}, {-std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        const engine::Transform t = grid_edge_transform(c.a, c.b, grid);
        EXPECT_EQ(t.translation, c.translation) << show(c.a);
        EXPECT_EQ(t.scale, glm::vec3(1.0f));
        EXPECT_EQ(t.rotation.x, 0.0f);
        EXPECT_EQ(t.rotation.z, 0.0f);
        const glm::vec3 turned = t.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        EXPECT_NEAR(turned.x, c.local_x_turned_to.x, 1e-6) << show(c.b);
        EXPECT_NEAR(turned.y, c.local_x_turned_to.y, 1e-6) << show(c.b);
        EXPECT_NEAR(turned.z, c.local_x_turned_to.z, 1e-6) << show(c.b);
    }
    // theta = atan2(-1, 0) = -pi/2 for the first case.
    const engine::Transform t = grid_edge_transform({2, 4, 1}, {2, 6, 1}, grid);
    EXPECT_NEAR(t.rotation.y, std::sin(-std::acos(-1.0f) / 4.0f), 1e-6);
    EXPECT_NEAR(t.rotation.w, std::cos(-std::acos(-1.0f) / 4.0f), 1e-6);
}

TEST(TopologyGridSegment, RasterisesStepsOfAtMostOneLevel) {
    struct Case {
        P a, b;
        std::optional<TopologyGridRun> run;  // none: rejected
    };
    const std::vector<Case> cases{
        {{0, 0, 0}, {3, 1, 0}, TopologyGridRun{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}}},
        {{0, 0, 0}, {2, 0, 3}, std::nullopt},
        {{5, 5, 1}, {5, 5, 1}, TopologyGridRun{{5, 5, 1}}},
        {{5, 5, 1}, {5, 5, 2}, std::nullopt},
        // Climbing one level per step, and half-way points rounded away from zero.
        {{0, 0, 0}, {0, -2, 2}, TopologyGridRun{{0, 0, 0}, {0, -1, 1}, {0, -2, 2}}},
        {{0, 0, 0}, {-4, -2, 1}, TopologyGridRun{{0, 0, 0}, {-1, -1, 0}, {-2, -1, 1}, {-3, -2, 1}, {-4, -2, 1}}},
        // Differences beyond the 32-bit range are taken in 64 bits.
        {{kMin, 0, 0}, {kMin + 1, 0, 0}, TopologyGridRun{{kMin, 0, 0}, {kMin + 1, 0, 0}}},
        {{kMax, 0, 0}, {kMax - 1, 1, 0}, TopologyGridRun{{kMax, 0, 0}, {kMax - 1, 1, 0}}},
        // A climb steeper than one level per step across the whole lattice is refused, without first making room
        // for, or walking, billions of points.
        {{0, 0, kMin}, {kMax, 0, kMax}, std::nullopt},
        {{0, 0, kMin}, {kMax, 0, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto run = rasterize_grid_segment(c.a, c.b);
        if (!c.run) {
            ASSERT_FALSE(run.has_value()) << show(c.a) << " to " << show(c.b);
            EXPECT_EQ(run.error(), TopologyGridSegmentRejection::InvalidSegment);
            EXPECT_EQ(static_cast<int>(run.error()), 5);
            continue;
        }
        ASSERT_TRUE(run.has_value()) << show(c.a) << " to " << show(c.b);
        EXPECT_EQ(*run, *c.run) << show(c.a) << " to " << show(c.b);
    }
}

TEST(TopologyGridFenceWalk, StepsAlongTheNearestLatticeDirection) {
    struct Case {
        P anchor, end;
        std::uint16_t step;
        std::optional<TopologyGridRun> run;  // none: rejected
    };
    const std::vector<Case> cases{
        {{0, 0, 0}, {6, 6, 0}, 2, TopologyGridRun{{0, 0, 0}, {2, 2, 0}, {4, 4, 0}, {6, 6, 0}}},
        {{0, 0, 0}, {5, 0, 0}, 2, TopologyGridRun{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}},
        {{0, 0, 0}, {1, 0, 0}, 2, TopologyGridRun{{0, 0, 0}}},
        {{0, 0, 0}, {4, 0, 0}, 0, std::nullopt},
        {{0, 0, 0}, {4, 0, 1}, 1, std::nullopt},
        // The diagonal lies nearer to (4, 2) than the x axis; the walk then alternates and reaches the end.
        {{0, 0, 0}, {4, 2, 0}, 1, TopologyGridRun{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 2, 0}, {4, 2, 0}}},
        // Reaching the end early stops the walk; the level is the anchor's.
        {{3, 3, 7}, {3, -3, 7}, 3, TopologyGridRun{{3, 3, 7}, {3, 0, 7}, {3, -3, 7}}},
        // The direction is chosen again at every post.
        {{0, 0, 0}, {-4, -5, 0}, 2, TopologyGridRun{{0, 0, 0}, {-2, -2, 0}, {-4, -4, 0}}},
        {{0, 0, 0}, {-1000, 2415, 0}, 1000, TopologyGridRun{{0, 0, 0}, {0, 1000, 0}, {-1000, 2000, 0}}},
        // A diagonal step past the end that leaves the lattice is refused rather than wrapped.
        {{kMax - 1, 0, 0}, {kMax, 2, 0}, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto run = walk_authored_fence_path(c.anchor, c.end, c.step);
        if (!c.run) {
            ASSERT_FALSE(run.has_value()) << show(c.anchor) << " to " << show(c.end);
            EXPECT_EQ(run.error(), TopologyGridSegmentRejection::InvalidSegment);
            continue;
        }
        ASSERT_TRUE(run.has_value()) << show(c.anchor) << " to " << show(c.end);
        EXPECT_EQ(*run, *c.run) << show(c.anchor) << " to " << show(c.end) << " step " << c.step;
    }
}

TEST(TopologyGridFootprintSnap, SnapsToTheNearestCentreOfAnEvenFootprint) {
    struct Case {
        P point;
        std::uint16_t size, step;
        std::optional<SnappedFootprintCentre> centre;
    };
    const std::vector<Case> cases{
        {{5, 3, 2}, 4, 1, SnappedFootprintCentre{4, 4, 2, 4, 8}},
        {{5, 0, 2}, 4, 1, SnappedFootprintCentre{4, -4, 2, 4, 8}},   // 0 ties between -4 and 4
        {{8, 12, 0}, 4, 1, SnappedFootprintCentre{4, 12, 0, 4, 8}},  // 8 ties between 4 and 12: the lower
        {{9, -3, 0}, 4, 1, SnappedFootprintCentre{12, -4, 0, 4, 8}},
        {{-12, -13, 0}, 4, 1, SnappedFootprintCentre{-12, -12, 0, 4, 8}},  // -12 ties between -12 and -4
        {{3, 3, 0}, 8, 2, SnappedFootprintCentre{4, 4, 0, 4, 8}},
        {{1, 1, 0}, 4, 2, SnappedFootprintCentre{2, 2, 0, 2, 4}},
        {{5, 5, 0}, 3, 1, std::nullopt},  // odd number of steps
        {{5, 5, 0}, 0, 1, std::nullopt},
        {{5, 5, 0}, 0, 0, std::nullopt},
        {{5, 5, 0}, 4, 0, std::nullopt},
        {{5, 5, 0}, 6, 4, std::nullopt},  // not a whole number of steps
        {{5, 5, 0}, 2, 4, std::nullopt},  // step larger than the footprint
        // Nearest centres beyond the lattice.
        {{kMax, 0, 0}, 10, 1, std::nullopt},
        {{kMin, 0, 0}, 4, 1, std::nullopt},
        {{kMin + 1, 0, 0}, 4, 1, SnappedFootprintCentre{kMin + 4, -4, 0, 4, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snap_footprint_center_to_grid(c.point, c.size, c.step), c.centre)
            << show(c.point) << " size " << c.size << " step " << c.step;
}

}  // namespace
}  // namespace kelvane_zoo_state::topology
