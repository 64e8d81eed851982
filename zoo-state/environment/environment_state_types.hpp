// The animated wind state that water surfaces and wind-driven effects take their motion from: animation phases and
// two randomly timed envelopes that swell and fade, one for the wind's strength and one for its gusts.
#pragma once

#include <array>
#include <cstdint>

namespace kelvane_zoo_state::environment {

// A (minimum, maximum) pair of lengths in seconds.
struct PhaseRange {
    float minimum = 0.0f;
    float maximum = 0.0f;

    bool operator==(const PhaseRange&) const = default;
};

// A cycle of fade-in, hold, fade-out and idle whose lengths and height are drawn anew each cycle;
// output = base + (peak - base) x factor x weight.
struct RandomSmoothstepEnvelope {
    std::array<PhaseRange, 4> phase_ranges{};  // fade-in, hold, fade-out, idle
    float elapsed = 0.0f;                      // since the current cycle began
    float cycle_length = 0.0f;
    std::array<float, 4> phase_lengths{};  // drawn for the current cycle
    float output = 0.0f;
    float factor = 0.0f;  // drawn for the current cycle, 0 to 1
    float base = 0.0f;
    float peak = 0.0f;

    bool operator==(const RandomSmoothstepEnvelope&) const = default;
};

// Component derived from the wind authored for the terrain's water surface materials.
struct AuthoredWindShaderPresentationState {
    std::array<float, 4> phases{};                        // advanced and wrapped into 0..1 by the environment systems
    std::array<float, 2> environment_values{0.0f, 1.0f};  // kept for the environment systems
    RandomSmoothstepEnvelope primary_envelope;            // wind strength
    RandomSmoothstepEnvelope secondary_envelope;          // gusts
    float wind_speed = 0.0f;                              // 0 to 45
    float gustiness = 0.0f;                               // 0 to 1
    float accumulator = 0.0f;                             // advanced by the environment systems
};

// A new state for the authored wind; speed and gustiness are clamped to 0..45 and 0..1.
AuthoredWindShaderPresentationState init_authored_wind_shader_state(float wind_speed, float gustiness);

// Stores new authored values and retargets both envelopes without disturbing their running cycles; returns the
// gust weight.
float update_authored_wind_shader_state(AuthoredWindShaderPresentationState& state, float wind_speed, float gustiness);

// Advances the envelope by `time_step` seconds, starting a new cycle drawn from `random` (0 to 1) when the current
// one has run out; returns the envelope weight.
float advance_random_smoothstep_envelope(RandomSmoothstepEnvelope& envelope, float time_step, float random);

}  // namespace kelvane_zoo_state::environment
