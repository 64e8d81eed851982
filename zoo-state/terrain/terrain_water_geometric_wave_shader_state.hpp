// The four geometric waves that displace a water surface in the classic water effect: the per-surface slot state,
// impacts that retrigger or claim a slot, the shader values made from the slots (as a uniform block and as named
// effect constants), the reach of the displacement for frustum culling, and validation of shoreline strip points.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <tl/expected.hpp>

#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::terrain {

// An impact that claimed a slot and waits for the water presentation to start its wave.
struct PendingImpactWaveActivation {
    float x = 0.0f;
    float z = 0.0f;
    std::uint64_t slot = 0;  // 0 to 3
    float strength = 0.0f;   // 0 to 1

    friend bool operator==(const PendingImpactWaveActivation&, const PendingImpactWaveActivation&) = default;
};

// One wave. The water presentation advances `clock`, `phase`, `envelope`, `mark` and `aux`.
struct GeometricWaveSlot {
    float amplitude = 0.0f;   // base amplitude; the effective one is amplitude x envelope
    float wavelength = 0.0f;  // metres
    float centre_x = 0.0f;    // world position of the wave's source
    float centre_z = 0.0f;
    float deadline = -1.0f;  // on the slot's clock; negative while the slot has never been used
    float mark = 0.0f;
    float span = 0.0f;  // length of the current drive
    float ramp_offset = 0.0f;
    float ramp_scale = 0.0f;  // shaders receive its reciprocal
    float aux = 0.0f;
    float sharpness = 0.0f;  // numerator of the sharpness exponent
    float phase = 0.0f;
    float envelope = 0.0f;  // 0 to 1; at or below 0.05 the wave counts as faded
    float clock = 0.0f;

    friend bool operator==(const GeometricWaveSlot&, const GeometricWaveSlot&) = default;
};

// Component of each water surface entity. The water presentation that creates it adds its own wave parameters.
struct NativeTerrainWaterGeometricWaveShaderState {
    std::optional<PendingImpactWaveActivation> pending_activation;
    std::array<GeometricWaveSlot, 4> slots{};
    float retrigger_step = 0.0f;    // time added to a slot's clock when an impact retimes it
    float retrigger_period = 0.0f;  // span given to a slot that an impact claims
    std::uint64_t next_slot = 0;    // round robin, 0 to 3
};

// Message: an impact at (x, z) on the water surface `target`.
struct ActivateTerrainWaterImpactWave {
    engine::Entity target;
    float x = 0.0f;
    float z = 0.0f;
    float strength = 0.0f;
};

using WaveLanes = std::array<float, 4>;

// Lane i belongs to slot i unless stated.
struct GeometricWaveShaderUniforms {
    WaveLanes wave_frequency{};
    WaveLanes wave_phase{};
    WaveLanes wave_amplitude{};
    WaveLanes wave_pos_x{};
    WaveLanes wave_pos_y{};
    WaveLanes wave_k{};
    WaveLanes wave_ramp_offset{};
    WaveLanes wave_ramp_scale{};
    WaveLanes wave_depth_offset{};  // from the surface height, not the slots
    WaveLanes wave_depth_scale{};   // constant

    friend bool operator==(const GeometricWaveShaderUniforms&, const GeometricWaveShaderUniforms&) = default;
};

// The constant registers of a classic effect pass material as the wave constants write them: the parameters, two
// banks of four-float registers and the changed-bank flags (bit 0 first bank, bit 1 second) the upload reads.
struct EffectPassConstantParameter {
    std::string name;
    std::uint8_t register_set = 0;  // 2 = float-vector registers
    std::uint32_t register_index = 0;
    std::uint8_t bank = 0;  // 0 = first bank, any other value the second
};

inline constexpr std::uint8_t kFloatVectorRegisterSet = 2;
inline constexpr std::uint32_t kEffectConstantRegisters = 256;

struct EffectPassConstantRegisters {
    std::span<const EffectPassConstantParameter> parameters;
    std::array<std::array<WaveLanes, kEffectConstantRegisters>, 2>* banks = nullptr;
    std::uint8_t* changed_banks = nullptr;
};

struct TerrainWaterCullBounds {
    float min_x = 0.0f;
    float min_z = 0.0f;
    float max_x = 0.0f;
    float max_z = 0.0f;
    float surface_y = 0.0f;
    float displacement_scale = 0.0f;
};

// A frustum plane: points p with normal . p + offset > 0 lie inside.
struct FrustumHalfSpace {
    glm::vec3 normal{0.0f};
    float offset = 0.0f;
};

enum class ShorelinePathError : std::uint8_t {
    Empty = 0,
    InvalidWidth = 1,
    InvalidPoint = 2,
};

// x, z and a third value that must not be negative.
using ShorelinePathPoint = std::array<float, 3>;

GeometricWaveShaderUniforms build_water_wave_shader_uniforms(const NativeTerrainWaterGeometricWaveShaderState& state,
                                                             float surface_height);

// Writes the wave values into every float-vector constant (register below 256) named like one of them, ignoring ASCII
// case; a register and its bank flag change only when the register's value does.
void apply_water_wave_shader_constants(const NativeTerrainWaterGeometricWaveShaderState& state, float surface_height,
                                       EffectPassConstantRegisters material);

// Retimes the slot whose centre lies within 1 m of (x, z), or else claims the next slot round robin and records the
// activation for the water presentation (unless one is already pending).
void claim_water_impact_wave_slot(NativeTerrainWaterGeometricWaveShaderState& state, float x, float z, float strength);

// How far the waves can move the surface: (horizontal, vertical) in metres, or none when either is not finite.
std::optional<std::pair<float, float>> geometric_wave_displacement_bounds(
    const NativeTerrainWaterGeometricWaveShaderState& state, float displacement_scale);

// False only when the surface's box, grown by the waves' reach, lies entirely outside one of the half-spaces.
bool terrain_water_bounds_in_frustum(const TerrainWaterCullBounds& bounds,
                                     const std::array<FrustumHalfSpace, 6>& frustum,
                                     const NativeTerrainWaterGeometricWaveShaderState& state);

// The points and width unchanged when the list is not empty, the width is finite and positive and every point is
// finite with a third value that is not negative.
tl::expected<std::pair<std::vector<ShorelinePathPoint>, float>, ShorelinePathError> validate_path_points_and_width(
    std::vector<ShorelinePathPoint> points, float width);

}  // namespace kelvane_zoo_state::terrain
