#include "zoo-state/terrain/terrain_water_geometric_wave_shader_state.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

namespace kelvane_zoo_state::terrain {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kSharpnessLimit = 502.65485f;  // 160 pi
constexpr float kEightPi = 25.132742f;
constexpr float kFadedEnvelope = 0.05f;

// Sharpness exponent: sharpness / (8 pi r) for r = amplitude / wavelength, capped at 20 (also when a value is not a
// number).
float sharpness_exponent(const GeometricWaveSlot& slot) {
    const float r = slot.amplitude / slot.wavelength;
    if (slot.sharpness / kSharpnessLimit < r)
        return slot.sharpness / (r * kEightPi);
    return 20.0f;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

GeometricWaveShaderUniforms build_water_wave_shader_uniforms(const NativeTerrainWaterGeometricWaveShaderState& state,
                                                             float surface_height) {
    GeometricWaveShaderUniforms u;
    for (std::size_t i = 0; i < 4; ++i) {
        const GeometricWaveSlot& slot = state.slots[i];
        u.wave_frequency[i] = kTwoPi / slot.wavelength;
        u.wave_phase[i] = slot.phase;
        u.wave_amplitude[i] = slot.amplitude * slot.envelope;
        u.wave_pos_x[i] = slot.centre_x;
        u.wave_pos_y[i] = slot.centre_z;
        u.wave_k[i] = sharpness_exponent(slot);
        u.wave_ramp_offset[i] = slot.ramp_offset;
        u.wave_ramp_scale[i] = 1.0f / slot.ramp_scale;
    }
    const float h = surface_height;
    u.wave_depth_offset = {h, h, h + 0.001f, h};
    u.wave_depth_scale = {2.0f, 2.0f, 2.0f, 1.0f};
    return u;
}

void apply_water_wave_shader_constants(const NativeTerrainWaterGeometricWaveShaderState& state, float surface_height,
                                       EffectPassConstantRegisters material) {
    if (material.parameters.empty())
        return;
    const GeometricWaveShaderUniforms u = build_water_wave_shader_uniforms(state, surface_height);
    const std::pair<std::string_view, const WaveLanes*> values[] = {
        {"frequency", &u.wave_frequency},
        {"phase", &u.wave_phase},
        {"amplitude", &u.wave_amplitude},
        {"posx", &u.wave_pos_x},
        {"posy", &u.wave_pos_y},
        {"k", &u.wave_k},
        {"depthoffset", &u.wave_depth_offset},
        {"depthscale", &u.wave_depth_scale},
        {"rampoffset", &u.wave_ramp_offset},
        {"rampscale", &u.wave_ramp_scale},
    };
    for (const auto& [name, value] : values) {
        for (const EffectPassConstantParameter& parameter : material.parameters) {
            if (parameter.register_set != kFloatVectorRegisterSet ||
                parameter.register_index >= kEffectConstantRegisters ||
                !equals_ignoring_ascii_case(parameter.name, name))
                continue;
            const std::size_t bank = parameter.bank == 0 ? 0 : 1;
            WaveLanes& reg = (*material.banks)[bank][parameter.register_index];
            // Compared as bytes, as the upload sees them: -0 differs from 0 and an unchanged NaN stays unchanged.
            if (std::memcmp(reg.data(), value->data(), sizeof(WaveLanes)) == 0)
                continue;
            reg = *value;
            *material.changed_banks |= static_cast<std::uint8_t>(1U << bank);
        }
    }
}

void claim_water_impact_wave_slot(NativeTerrainWaterGeometricWaveShaderState& state, float x, float z, float strength) {
    for (GeometricWaveSlot& slot : state.slots) {
        const float dx = slot.centre_x - x;
        const float dz = slot.centre_z - z;
        if (!(dx * dx + dz * dz < 1.0f))
            continue;
        // An impact near a running wave retimes it; near a slot never used, it changes nothing.
        if (slot.deadline < 0.0f)
            return;
        const float c = slot.clock;
        if (slot.mark > c) {
            slot.deadline = c + state.retrigger_step;
        } else if (slot.span > slot.deadline - c) {
            slot.deadline = c + state.retrigger_step;
        } else if (slot.envelope <= kFadedEnvelope) {
            slot.span = state.retrigger_period;
            slot.deadline = c + state.retrigger_period;
        } else {
            slot.deadline = c;
        }
        return;
    }

    if (state.pending_activation)
        return;
    const std::uint64_t i = state.next_slot % 4;
    state.next_slot = (i + 1) % 4;
    GeometricWaveSlot& slot = state.slots[i];
    const float c = slot.clock;
    const float p = state.retrigger_period;
    if (slot.envelope > kFadedEnvelope) {
        slot.deadline = c;
    } else {
        if (slot.mark > c) {
            slot.mark = 0.0f;
            slot.span = p / slot.envelope;
        } else if (slot.deadline > 0.0f && slot.span > slot.deadline - c) {
            slot.span = p / slot.envelope;
        } else {
            slot.span = p;
        }
        slot.deadline = p + c;
    }

    float s = 0.0f;
    if (strength > 5.0f)
        s = 1.0f;
    else if (strength > 0.1f)
        s = static_cast<float>((static_cast<double>(strength) - static_cast<double>(0.1f)) / 4.9);
    state.pending_activation = PendingImpactWaveActivation{x, z, i, s};
}

std::optional<std::pair<float, float>> geometric_wave_displacement_bounds(
    const NativeTerrainWaterGeometricWaveShaderState& state, float displacement_scale) {
    float horizontal_sum = 0.0f;
    float vertical_sum = 0.0f;
    for (const GeometricWaveSlot& slot : state.slots) {
        const float a = slot.amplitude * slot.envelope;
        horizontal_sum += std::fabs(a * kTwoPi / slot.wavelength * sharpness_exponent(slot));
        vertical_sum += std::fabs(a);
    }
    const float horizontal = displacement_scale * 1.22f * horizontal_sum + 0.01f;
    const float vertical = 1.01f * vertical_sum + 0.01f;
    if (!std::isfinite(horizontal) || !std::isfinite(vertical))
        return std::nullopt;
    return std::pair{horizontal, vertical};
}

bool terrain_water_bounds_in_frustum(const TerrainWaterCullBounds& bounds,
                                     const std::array<FrustumHalfSpace, 6>& frustum,
                                     const NativeTerrainWaterGeometricWaveShaderState& state) {
    const auto reach = geometric_wave_displacement_bounds(state, bounds.displacement_scale);
    if (!reach)
        return true;
    const auto [horizontal, vertical] = *reach;
    const glm::vec3 min(bounds.min_x - horizontal, bounds.surface_y - vertical, bounds.min_z - horizontal);
    const glm::vec3 max(bounds.max_x + horizontal, bounds.surface_y + vertical, bounds.max_z + horizontal);
    const glm::vec3 centre = (min + max) / 2.0f;
    const glm::vec3 extent = (max - min) / 2.0f;
    for (const FrustumHalfSpace& plane : frustum) {
        const glm::vec3& n = plane.normal;
        const float distance = n.x * centre.x + n.y * centre.y + n.z * centre.z + plane.offset +
                               (std::fabs(n.x) * extent.x + std::fabs(n.y) * extent.y + std::fabs(n.z) * extent.z);
        if (distance <= 0.0f)
            return false;
    }
    return true;
}

tl::expected<std::pair<std::vector<ShorelinePathPoint>, float>, ShorelinePathError> validate_path_points_and_width(
    std::vector<ShorelinePathPoint> points, float width) {
    if (points.empty())
        return tl::unexpected(ShorelinePathError::Empty);
    if (!std::isfinite(width) || !(width > 0.0f))
        return tl::unexpected(ShorelinePathError::InvalidWidth);
    for (const ShorelinePathPoint& point : points)
        if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]) || point[2] < 0.0f)
            return tl::unexpected(ShorelinePathError::InvalidPoint);
    return std::pair{std::move(points), width};
}

}  // namespace kelvane_zoo_state::terrain
