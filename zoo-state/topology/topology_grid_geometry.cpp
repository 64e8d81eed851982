#include "zoo-state/topology/topology_grid_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kelvane_zoo_state::topology {
namespace {

constexpr std::int64_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

bool fits_i32(std::int64_t v) {
    return v >= kI32Min && v <= kI32Max;
}

// Round half away from zero, then saturate to i32; not-a-number becomes 0.
std::int32_t round_saturating_i32(double v) {
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    if (r <= static_cast<double>(kI32Min))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= static_cast<double>(kI32Max))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

std::int32_t interpolate(std::int32_t from, std::int32_t to, double t) {
    const std::int64_t difference = std::int64_t{to} - std::int64_t{from};
    return round_saturating_i32(t * static_cast<double>(difference) + static_cast<double>(from));
}

std::int64_t distance(std::int32_t a, std::int32_t b) {
    return std::llabs(std::int64_t{b} - std::int64_t{a});
}

bool neighbours(const TopologyGridPoint& p, const TopologyGridPoint& q) {
    return distance(p.x, q.x) <= 1 && distance(p.z, q.z) <= 1 && distance(p.level, q.level) <= 1;
}

// The eight lattice directions in the order whose later member wins a tie.
struct WalkDirection {
    std::int32_t x;
    std::int32_t z;
};
constexpr std::array<WalkDirection, 8> kWalkDirections{
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

WalkDirection nearest_direction(double ux, double uz) {
    WalkDirection best = kWalkDirections[0];
    double best_dot = -std::numeric_limits<double>::infinity();
    for (const WalkDirection& d : kWalkDirections) {
        // Normalised in single precision, as the authored data was laid out.
        const float length = std::sqrt(static_cast<float>(d.x * d.x + d.z * d.z));
        const float nx = static_cast<float>(d.x) / length;
        const float nz = static_cast<float>(d.z) / length;
        const double dot = ux * static_cast<double>(nx) + uz * static_cast<double>(nz);
        if (dot >= best_dot) {
            best_dot = dot;
            best = d;
        }
    }
    return best;
}

// The greatest value <= v congruent to half modulo 2 * half, or the next one when that is strictly nearer.
std::optional<std::int32_t> snap_axis(std::int32_t v, std::int64_t half) {
    const std::int64_t period = 2 * half;
    const std::int64_t offset = std::int64_t{v} - half;
    std::int64_t quotient = offset / period;
    if (offset % period != 0 && offset < 0)
        --quotient;
    const std::int64_t lower = half + period * quotient;
    const std::int64_t snapped = (v - lower <= lower + period - v) ? lower : lower + period;
    if (!fits_i32(snapped))
        return std::nullopt;
    return static_cast<std::int32_t>(snapped);
}

}  // namespace

std::optional<TopologyGridEdgeKey> canonical_grid_edge_key(TopologyGridPoint a, TopologyGridPoint b) {
    if (a == b)
        return std::nullopt;
    return TopologyGridEdgeKey{std::min(a, b), std::max(a, b)};
}

engine::Transform grid_edge_transform(TopologyGridPoint a, TopologyGridPoint b, const TopologyGrid& grid) {
    const float ax = grid.origin_x + static_cast<float>(a.x) * grid.spacing_m;
    const float az = grid.origin_z + static_cast<float>(a.z) * grid.spacing_m;
    const float bx = grid.origin_x + static_cast<float>(b.x) * grid.spacing_m;
    const float bz = grid.origin_z + static_cast<float>(b.z) * grid.spacing_m;
    // Positive angles about +y turn +x towards -z, so the angle is measured against -z.
    const float theta = std::atan2(-(bz - az), bx - ax);
    engine::Transform transform;
    transform.translation = glm::vec3(ax, static_cast<float>(a.level), az);
    transform.rotation = glm::quat(std::cos(theta / 2.0f), 0.0f, std::sin(theta / 2.0f), 0.0f);
    transform.scale = glm::vec3(1.0f);
    return transform;
}

tl::expected<TopologyGridRun, TopologyGridSegmentRejection> rasterize_grid_segment(TopologyGridPoint a,
                                                                                   TopologyGridPoint b) {
    const std::int64_t n = std::max(distance(a.x, b.x), distance(a.z, b.z));
    if (n == 0) {
        if (a.level != b.level)
            return tl::unexpected(TopologyGridSegmentRejection::InvalidSegment);
        return TopologyGridRun{a};
    }
    // n steps of at most one level each cannot climb further than n levels: refuse such a segment before making
    // room for its n + 1 points.
    if (distance(a.level, b.level) > n)
        return tl::unexpected(TopologyGridSegmentRejection::InvalidSegment);
    TopologyGridRun run;
    run.reserve(static_cast<std::size_t>(n) + 1);
    for (std::int64_t i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const TopologyGridPoint p{interpolate(a.x, b.x, t), interpolate(a.z, b.z, t), interpolate(a.level, b.level, t)};
        if (!run.empty() && run.back() == p)
            continue;
        if (!run.empty() && !neighbours(run.back(), p))
            return tl::unexpected(TopologyGridSegmentRejection::InvalidSegment);
        run.push_back(p);
    }
    return run;
}

tl::expected<TopologyGridRun, TopologyGridSegmentRejection> walk_authored_fence_path(TopologyGridPoint anchor,
                                                                                     TopologyGridPoint end,
                                                                                     std::uint16_t step) {
    if (step == 0 || anchor.level != end.level)
        return tl::unexpected(TopologyGridSegmentRejection::InvalidSegment);
    const std::int64_t m = std::max(distance(anchor.x, end.x), distance(anchor.z, end.z));
    const std::int64_t count = m / step;
    TopologyGridRun run{anchor};
    for (std::int64_t i = 0; i < count; ++i) {
        const TopologyGridPoint last = run.back();
        const double dx = static_cast<double>(end.x) - static_cast<double>(last.x);
        const double dz = static_cast<double>(end.z) - static_cast<double>(last.z);
        if (dx == 0.0 && dz == 0.0)
            break;
        const double length = std::hypot(dx, dz);
        const WalkDirection d = nearest_direction(dx / length, dz / length);
        const std::int64_t x = std::int64_t{last.x} + std::int64_t{d.x} * step;
        const std::int64_t z = std::int64_t{last.z} + std::int64_t{d.z} * step;
        // A diagonal step can overshoot the end; a post beyond the lattice cannot be represented.
        if (!fits_i32(x) || !fits_i32(z))
            return tl::unexpected(TopologyGridSegmentRejection::InvalidSegment);
        run.push_back(TopologyGridPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(z), anchor.level});
    }
    return run;
}

std::optional<SnappedFootprintCentre> snap_footprint_center_to_grid(TopologyGridPoint point, std::uint16_t size,
                                                                    std::uint16_t step) {
    if (step == 0 || size % step != 0 || step > size)
        return std::nullopt;
    const std::int64_t half = size / step;
    if (half % 2 != 0)
        return std::nullopt;
    const auto x = snap_axis(point.x, half);
    const auto z = snap_axis(point.z, half);
    if (!x || !z)
        return std::nullopt;
    return SnappedFootprintCentre{*x, *z, point.level, static_cast<std::uint32_t>(half),
                                  static_cast<std::uint32_t>(2 * half)};
}

}  // namespace kelvane_zoo_state::topology
