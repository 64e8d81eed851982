#include "zoo-state/placement/placement_footprint_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvane_zoo_state::placement {
namespace {

// 0.002 radians: how far a rotation may stand from upright, and a yaw from its grid of angles.
constexpr float kAngleTolerance = 0.002f;
constexpr float kDegreesPerRadian = 57.29578f;

// Nearest integer, halves away from zero, saturated to 32 bits; NaN gives 0.
std::int32_t round_to_cell(float value) {
    if (std::isnan(value))
        return 0;
    const float rounded = std::round(value);
    if (rounded >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (rounded < -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The pivot offset of the octant's variant in metres, turned by its quarter turns (continuous: no -1 terms).
glm::vec2 turned_pivot_offset(const PlacementFootprintDefinition& footprint, std::uint8_t octant) {
    const PlacementPivotOffset offset = footprint.pivot_offset_cm[octant & 1U];
    const float ox = float(offset.x) / 100.0f;
    const float oz = float(offset.z) / 100.0f;
    switch ((octant / 2U) % 4U) {
        case 1:
            return {oz, -ox};
        case 2:
            return {-ox, -oz};
        case 3:
            return {-oz, ox};
        default:
            return {ox, oz};
    }
}

// A cell named by its lower corner, turned by whole quarter turns.
PlacementGridCell turned_cell(const PlacementFootprintCell& cell, std::uint8_t quarter_turns) {
    const std::int32_t x = cell.x;
    const std::int32_t z = cell.z;
    switch (quarter_turns % 4U) {
        case 1:
            return {z, -1 - x};
        case 2:
            return {-1 - x, -1 - z};
        case 3:
            return {-1 - z, x};
        default:
            return {x, z};
    }
}

bool finite_translation(const engine::Transform& transform) {
    return std::isfinite(transform.translation.x) && std::isfinite(transform.translation.y) &&
           std::isfinite(transform.translation.z);
}

}  // namespace

std::optional<std::uint8_t> placement_rotation_octant(const PlacementFootprintDefinition& footprint,
                                                      const glm::quat& rotation) {
    const float w = rotation.w, x = rotation.x, y = rotation.y, z = rotation.z;
    if (!std::isfinite(w) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return std::nullopt;

    // Euler angles in Y, X, Z order (yaw, then pitch, then roll) of the rotation matrix.
    const float m02 = 2.0f * (x * z + w * y);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    const float m12 = 2.0f * (y * z - w * x);
    const float m10 = 2.0f * (x * y + w * z);
    const float m11 = 1.0f - 2.0f * (x * x + z * z);
    const float pitch = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    const float roll = std::atan2(m10, m11);
    if (std::fabs(pitch) > kAngleTolerance || std::fabs(roll) > kAngleTolerance)
        return std::nullopt;
    const float yaw_radians = std::atan2(m02, m22);

    float yaw = std::fmod(yaw_radians * kDegreesPerRadian, 360.0f);
    if (yaw < 0.0f)
        yaw += 360.0f;

    if (footprint.rotation_step_degrees != 0) {
        const float step = footprint.rotation_step_degrees;
        const float k = yaw / step;
        if (std::fabs(k - std::round(k)) > 0.11459157f / step)
            return std::nullopt;
    }
    const float k = yaw / 45.0f;
    const float n = std::round(k);
    if (std::fabs(k - n) > 0.0025464792f)
        return std::nullopt;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(n) % 8);
}

std::optional<PlacementGridCell> placement_footprint_anchor_cell(const PlacementFootprintDefinition& footprint,
                                                                 const engine::Transform& transform,
                                                                 std::uint8_t octant) {
    if (!finite_translation(transform))
        return std::nullopt;
    const glm::vec2 d = turned_pivot_offset(footprint, octant);
    return PlacementGridCell{round_to_cell(transform.translation.x - d.x),
                             round_to_cell(transform.translation.z - d.y)};
}

std::optional<engine::Transform> snap_placement_transform_to_footprint_grid(
    const PlacementFootprintDefinition& footprint, const engine::Transform& transform) {
    const auto octant = placement_rotation_octant(footprint, transform.rotation);
    if (!octant)
        return std::nullopt;
    const auto anchor = placement_footprint_anchor_cell(footprint, transform, *octant);
    if (!anchor)
        return std::nullopt;
    const glm::vec2 d = turned_pivot_offset(footprint, *octant);
    engine::Transform snapped = transform;
    snapped.translation.x = float(anchor->x) + d.x;
    snapped.translation.z = float(anchor->z) + d.y;
    return snapped;
}

std::optional<std::span<const PlacementGridCell>> placement_footprint_cells(
    const PlacementFootprintDefinition& footprint, const engine::Transform& transform,
    std::vector<PlacementGridCell>& scratch) {
    const auto octant = placement_rotation_octant(footprint, transform.rotation);
    if (!octant || !finite_translation(transform))
        return std::nullopt;
    const auto anchor = placement_footprint_anchor_cell(footprint, transform, *octant);
    const auto& cells = (*octant & 1U) != 0 ? footprint.diagonal : footprint.cardinal;
    return collect_rotated_footprint_cells(cells, anchor->x, anchor->z, *octant / 2U, scratch);
}

std::optional<std::span<const PlacementGridCell>> collect_rotated_footprint_cells(
    std::span<const PlacementFootprintCell> cells, std::int32_t anchor_x, std::int32_t anchor_z,
    std::uint8_t quarter_turns, std::vector<PlacementGridCell>& scratch) {
    scratch.clear();
    scratch.reserve(cells.size());
    for (const PlacementFootprintCell& cell : cells) {
        if ((cell.flags & kFootprintCellOccupied) == 0)
            continue;
        const PlacementGridCell turned = turned_cell(cell, quarter_turns);
        // Saturating: an anchor at the edge of the 32-bit grid never wraps to the far side.
        scratch.push_back({saturating_add(anchor_x, turned.x), saturating_add(anchor_z, turned.z)});
    }
    std::sort(scratch.begin(), scratch.end(), [](const PlacementGridCell& a, const PlacementGridCell& b) {
        return a.z != b.z ? a.z < b.z : a.x < b.x;
    });
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    if (scratch.empty())
        return std::nullopt;
    return std::span<const PlacementGridCell>(scratch);
}

std::uint32_t terrain_slope_permille(const std::array<float, 3>& normal) {
    const auto [x, y, z] = normal;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !(y > 0.0f))
        return std::numeric_limits<std::uint32_t>::max();
    const double slope = std::round(std::sqrt(double(x) * x + double(z) * z) / y * 1000.0);
    if (!(slope < 4294967295.0))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(slope);
}

PlacedObjectAuthoredEntrance decode_placed_object_authored_entrance(const PackedAuthoredEntrance& packed) {
    PlacedObjectAuthoredEntrance entrance;
    entrance.position = glm::vec3(packed.position_cm[0], packed.position_cm[1], packed.position_cm[2]) * 0.01f;
    const glm::vec3 direction = glm::vec3(packed.direction[0], packed.direction[1], packed.direction[2]) / 32767.0f;
    const float inverse_length =
        1.0f / std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    entrance.direction =
        (std::isfinite(inverse_length) && inverse_length > 0.0f) ? direction * inverse_length : glm::vec3(0.0f);
    entrance.purpose = packed.purpose;
    return entrance;
}

}  // namespace kelvane_zoo_state::placement
