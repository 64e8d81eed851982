#include "zoo-state/locomotion/navigation_workspace.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace kelvane_zoo_state::locomotion {
namespace {

std::vector<std::uint64_t> blockers_of(const NavigationOverlay& overlay, std::uint32_t from, std::uint32_t to) {
    const auto view = navigation_overlay_edge_blockers(overlay.edge_blockers, from, to);
    return {view.begin(), view.end()};
}

TEST(NavigationOverlay, InstallingSortsListsAndCountsOnlyRealChanges) {
    NavigationOverlay overlay;
    install_navigation_overlay_blockers(overlay, {});
    EXPECT_EQ(overlay.revision, 0U) << "empty over empty";

    install_navigation_overlay_blockers(overlay, {{{1, 2}, {9, 3, 7}}, {{2, 1}, {4}}});
    EXPECT_EQ(overlay.revision, 1U);
    EXPECT_EQ(blockers_of(overlay, 1, 2), (std::vector<std::uint64_t>{3, 7, 9}));
    EXPECT_EQ(blockers_of(overlay, 2, 1), (std::vector<std::uint64_t>{4}));

    install_navigation_overlay_blockers(overlay, {{{2, 1}, {4}}, {{1, 2}, {7, 9, 3}}});
    EXPECT_EQ(overlay.revision, 1U) << "same entities in another order";

    struct Change {
        const char* name;
        NavigationEdgeBlockerMap map;
    };
    const Change changes[] = {
        {"an entity added", {{{1, 2}, {3, 7, 9, 11}}, {{2, 1}, {4}}}},
        {"an entity replaced", {{{1, 2}, {3, 7, 10}}, {{2, 1}, {4}}}},
        {"an edge added", {{{1, 2}, {3, 7, 10}}, {{2, 1}, {4}}, {{5, 6}, {1}}}},
        {"an edge moved", {{{1, 2}, {3, 7, 10}}, {{2, 1}, {4}}, {{6, 5}, {1}}}},
        {"emptied", {}},
    };
    std::uint64_t expected = 1;
    for (const Change& change : changes) {
        install_navigation_overlay_blockers(overlay, change.map);
        EXPECT_EQ(overlay.revision, ++expected) << change.name;
    }
    EXPECT_TRUE(overlay.edge_blockers.empty());
}

TEST(NavigationOverlay, LongListsAreSortedToo) {
    NavigationOverlay overlay;
    std::vector<std::uint64_t> many;
    for (std::uint64_t i = 0; i < 50; ++i) {
        many.push_back((i * 37) % 50);
    }
    install_navigation_overlay_blockers(overlay, {{{0, 1}, many}});
    const auto installed = blockers_of(overlay, 0, 1);
    ASSERT_EQ(installed.size(), 50U);
    for (std::uint64_t i = 0; i < 50; ++i) {
        EXPECT_EQ(installed[i], i);
    }
}

TEST(NavigationOverlay, LookupIsDirected) {
    NavigationOverlay overlay;
    install_navigation_overlay_blockers(overlay, {{{3, 4}, {42}}});
    EXPECT_EQ(blockers_of(overlay, 3, 4), (std::vector<std::uint64_t>{42}));
    EXPECT_TRUE(blockers_of(overlay, 4, 3).empty());
    EXPECT_TRUE(blockers_of(overlay, 0, 0).empty());
}

TEST(SpatialGrid, ConfigureBuildsEmptyBuckets) {
    SpatialGrid grid;
    ASSERT_TRUE(configure_spatial_grid(grid, 0.0F, -5.0F, 8.0F, 3, 2, 100));
    EXPECT_EQ(grid.cell_start, std::vector<std::uint32_t>(7, 0));
    EXPECT_EQ(grid.cell_fill, std::vector<std::uint32_t>(6, 0));
    EXPECT_TRUE(grid.items.empty());
    EXPECT_GE(grid.items.capacity(), 100U);
    EXPECT_EQ(grid.origin_z, -5.0F);
    EXPECT_EQ(grid.cell_size, 8.0F);
    EXPECT_EQ(grid.columns, 3U);
    EXPECT_EQ(grid.rows, 2U);
}

TEST(SpatialGrid, RefusedArgumentsLeaveTheGridUnchanged) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float origin_x;
        float origin_z;
        float cell_size;
        std::uint32_t columns;
        std::uint32_t rows;
        std::uint64_t capacity;
    };
    const Case cases[] = {
        {"zero cell size", 0, 0, 0, 4, 4, 10},
        {"negative cell size", 0, 0, -1, 4, 4, 10},
        {"NaN cell size", 0, 0, nan, 4, 4, 10},
        {"infinite cell size", 0, 0, inf, 4, 4, 10},
        {"NaN origin x", nan, 0, 1, 4, 4, 10},
        {"infinite origin z", 0, -inf, 1, 4, 4, 10},
        {"no columns", 0, 0, 1, 0, 4, 10},
        {"no rows", 0, 0, 1, 4, 0, 10},
        {"cells past 32-bit offsets", 0, 0, 1, 65'536, 65'536, 10},
        {"items past 32-bit offsets", 0, 0, 1, 4, 4, std::uint64_t{1} << 32},
    };
    for (const Case& c : cases) {
        SpatialGrid grid;
        ASSERT_TRUE(configure_spatial_grid(grid, 1.0F, 2.0F, 3.0F, 2, 2, 5));
        EXPECT_FALSE(configure_spatial_grid(grid, c.origin_x, c.origin_z, c.cell_size, c.columns, c.rows, c.capacity))
            << c.name;
        EXPECT_EQ(grid.origin_x, 1.0F) << c.name;
        EXPECT_EQ(grid.cell_size, 3.0F) << c.name;
        EXPECT_EQ(grid.columns, 2U) << c.name;
        EXPECT_EQ(grid.cell_start.size(), 5U) << c.name;
        EXPECT_EQ(grid.cell_fill.size(), 4U) << c.name;
    }
}

TEST(PathSearchScratch, ResizeRebuildsOnlyForANewNodeCount) {
    PathSearchScratch scratch;
    resize_path_search_scratch(scratch, 16, 8);
    EXPECT_EQ(scratch.costs, std::vector<std::uint64_t>(16, path_cost_unknown));
    EXPECT_EQ(scratch.predecessors, std::vector<std::uint32_t>(16, no_navigation_node));
    EXPECT_EQ(scratch.stamps, std::vector<std::uint32_t>(16, 0));
    EXPECT_EQ(scratch.closed, std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(scratch.heap_positions, std::vector<std::uint32_t>(16, path_slot_none));
    EXPECT_GE(scratch.open_heap.capacity(), 16U);
    EXPECT_GE(scratch.path_nodes.capacity(), 8U);

    begin_path_search_generation(scratch);
    scratch.costs[3] = 7;
    scratch.stamps[3] = scratch.generation;
    scratch.path_nodes = {3, 2, 1};
    const auto* path_storage = scratch.path_nodes.data();

    // Same node count, smaller path capacity: arrays, generation and path buffer all stay.
    resize_path_search_scratch(scratch, 16, 2);
    EXPECT_EQ(scratch.costs[3], 7U);
    EXPECT_EQ(scratch.generation, 1U);
    EXPECT_EQ(scratch.path_nodes.data(), path_storage);
    EXPECT_EQ(scratch.path_nodes.size(), 3U);

    // A larger path capacity replaces the path buffer with an empty one.
    resize_path_search_scratch(scratch, 16, 64);
    EXPECT_TRUE(scratch.path_nodes.empty());
    EXPECT_GE(scratch.path_nodes.capacity(), 64U);
    EXPECT_EQ(scratch.costs[3], 7U);

    // A new node count starts afresh.
    resize_path_search_scratch(scratch, 9, 0);
    EXPECT_EQ(scratch.costs, std::vector<std::uint64_t>(9, path_cost_unknown));
    EXPECT_EQ(scratch.generation, 0U);
}

TEST(PathSearchScratch, NewSearchClearsMarksButNotCosts) {
    PathSearchScratch scratch;
    resize_path_search_scratch(scratch, 4, 4);
    begin_path_search_generation(scratch);
    scratch.costs[1] = 10;
    scratch.predecessors[1] = 0;
    scratch.stamps[1] = scratch.generation;
    scratch.closed[1] = 1;
    scratch.heap_positions[2] = 0;
    scratch.open_heap.push_back({0, 0, 2});
    scratch.path_nodes.push_back(1);

    begin_path_search_generation(scratch);
    EXPECT_EQ(scratch.generation, 2U);
    EXPECT_TRUE(scratch.open_heap.empty());
    EXPECT_TRUE(scratch.path_nodes.empty());
    EXPECT_EQ(scratch.closed, std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(scratch.heap_positions, std::vector<std::uint32_t>(4, path_slot_none));
    EXPECT_EQ(scratch.costs[1], 10U);
    EXPECT_NE(scratch.stamps[1], scratch.generation) << "the old cost is stale";
}

TEST(PathSearchScratch, GenerationWrapResetsStamps) {
    PathSearchScratch scratch;
    resize_path_search_scratch(scratch, 4, 0);
    scratch.generation = std::numeric_limits<std::uint32_t>::max();
    scratch.stamps = {std::numeric_limits<std::uint32_t>::max(), 1, 1, 0};
    begin_path_search_generation(scratch);
    EXPECT_EQ(scratch.generation, 1U);
    EXPECT_EQ(scratch.stamps, std::vector<std::uint32_t>(4, 0)) << "no node of an earlier search counts as known";
}

TEST(RoutePositionBuffer, StartsEmptyWithItsCapacity) {
    const auto buffer = new_route_position_buffer(12);
    EXPECT_TRUE(buffer.positions.empty());
    EXPECT_GE(buffer.positions.capacity(), 12U);
    EXPECT_EQ(buffer.counter, 0U);
}

}  // namespace
}  // namespace kelvane_zoo_state::locomotion
