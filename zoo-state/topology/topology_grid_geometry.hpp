// The geometric rules every user of the topology grid (fences, paths) applies identically: undirected edge keys,
// the placement of an object laid along an edge, straight segments as grid runs, authored fence walks and the
// snapping of footprint centres. Pure functions; none of them logs.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "engine/transform/transform.hpp"

namespace kelvane_zoo_state::topology {

// The lattice laid over the terrain: grid point (x, z) lies at world (origin_x + x * spacing_m, origin_z + z *
// spacing_m).
struct TopologyGrid {
    float origin_x = 0.0f;
    float origin_z = 0.0f;
    float spacing_m = 1.0f;
};

// A lattice point with its vertical level (the level is used directly as a height in metres). Ordered
// lexicographically on (x, z, level).
struct TopologyGridPoint {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t level = 0;

    friend bool operator==(const TopologyGridPoint&, const TopologyGridPoint&) = default;
    friend std::strong_ordering operator<=>(const TopologyGridPoint&, const TopologyGridPoint&) = default;
};

// An undirected edge as (smaller point, larger point).
using TopologyGridEdgeKey = std::pair<TopologyGridPoint, TopologyGridPoint>;
using TopologyGridRun = std::vector<TopologyGridPoint>;

// Why a segment has no grid run. The value is the topology rejection code that construction passes on.
enum class TopologyGridSegmentRejection : std::uint8_t { InvalidSegment = 5 };

struct SnappedFootprintCentre {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t level = 0;
    // Footprint cells per side divided by the grid step, and twice that: snapped centres repeat every period.
    std::uint32_t half = 0;
    std::uint32_t period = 0;

    friend bool operator==(const SnappedFootprintCentre&, const SnappedFootprintCentre&) = default;
};

// The same key for (a, b) and (b, a); none for a point with itself.
std::optional<TopologyGridEdgeKey> canonical_grid_edge_key(TopologyGridPoint a, TopologyGridPoint b);

// Placement at a, turned about the vertical so that the object's local +x points towards b.
engine::Transform grid_edge_transform(TopologyGridPoint a, TopologyGridPoint b, const TopologyGrid& grid);

// The grid points of the straight segment from a to b, both included. Rejected when the segment climbs more than
// one level per horizontal step (a change of level in place included).
tl::expected<TopologyGridRun, TopologyGridSegmentRejection> rasterize_grid_segment(TopologyGridPoint a,
                                                                                   TopologyGridPoint b);

// The fence posts from the anchor towards the end, one fence segment (`step` grid steps) at a time along the
// nearest of the eight lattice directions. The run may end short of the end; callers compare its last point.
// Rejected for a zero step, an end on another level, or a post outside the 32-bit lattice.
tl::expected<TopologyGridRun, TopologyGridSegmentRejection> walk_authored_fence_path(TopologyGridPoint anchor,
                                                                                     TopologyGridPoint end,
                                                                                     std::uint16_t step);

// The nearest centre at which a square footprint of `size` cells sits on whole grid steps. None unless size is a
// positive even multiple of step (in steps), or when the snapped centre leaves the 32-bit lattice.
std::optional<SnappedFootprintCentre> snap_footprint_center_to_grid(TopologyGridPoint point, std::uint16_t size,
                                                                    std::uint16_t step);

}  // namespace kelvane_zoo_state::topology
