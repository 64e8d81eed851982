#include "zoo-state/environment/environment_state_types.hpp"

#include <algorithm>
#include <cmath>

namespace kelvane_zoo_state::environment {
namespace {

constexpr float kMaxWindSpeed = 45.0f;

float smoothstep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// 0.025 at calm, 1 at the largest speed.
float wind_strength(float wind_speed) {
    return static_cast<float>(0.025 + 0.975 * static_cast<double>(wind_speed) / 45.0);
}

float gust_weight(float wind_speed, float gustiness) {
    return smoothstep(std::clamp(wind_speed / 15.0f, 0.0f, 1.0f)) *
           smoothstep(std::clamp(2.0f * gustiness, 0.0f, 1.0f)) * 0.01f;
}

// A clamp into [low, high] that also keeps a value that is not a number out: it reads as the calm end, `low`.
float clamp_authored(float value, float low, float high) {
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// Sets the stored values and the envelope targets they drive; returns the gust weight.
float apply_authored_wind(AuthoredWindShaderPresentationState& state, float wind_speed, float gustiness) {
    state.wind_speed = clamp_authored(wind_speed, 0.0f, kMaxWindSpeed);
    state.gustiness = clamp_authored(gustiness, 0.0f, 1.0f);
    const float strength = wind_strength(state.wind_speed);
    const float gust = gust_weight(state.wind_speed, state.gustiness);
    state.primary_envelope.base = 0.5f * strength;
    state.primary_envelope.peak = strength;
    state.secondary_envelope.peak = gust;
    return gust;
}

}  // namespace

AuthoredWindShaderPresentationState init_authored_wind_shader_state(float wind_speed, float gustiness) {
    AuthoredWindShaderPresentationState state;
    state.primary_envelope.phase_ranges = {PhaseRange{1.0f, 3.0f}, {0.0f, 4.0f}, {1.0f, 4.0f}, {0.0f, 2.0f}};
    state.secondary_envelope.phase_ranges = {PhaseRange{0.5f, 1.5f}, {0.0f, 4.0f}, {1.5f, 7.5f}, {0.0f, 0.0f}};
    state.secondary_envelope.base = 0.0f;
    apply_authored_wind(state, wind_speed, gustiness);
    return state;
}

float update_authored_wind_shader_state(AuthoredWindShaderPresentationState& state, float wind_speed, float gustiness) {
    return apply_authored_wind(state, wind_speed, gustiness);
}

float advance_random_smoothstep_envelope(RandomSmoothstepEnvelope& envelope, float time_step, float random) {
    envelope.elapsed += time_step;
    if (envelope.elapsed >= envelope.cycle_length) {
        float cycle = 0.0f;
        for (std::size_t i = 0; i < 4; ++i) {
            const PhaseRange& range = envelope.phase_ranges[i];
            envelope.phase_lengths[i] = range.minimum + random * (range.maximum - range.minimum);
            cycle += envelope.phase_lengths[i];
        }
        envelope.cycle_length = cycle;
        envelope.elapsed = 0.0f;
        envelope.factor = random;
    }

    const float fade_in = envelope.phase_lengths[0];
    const float hold = envelope.phase_lengths[1];
    const float fade_out = envelope.phase_lengths[2];
    const float e = envelope.elapsed;
    float weight = 0.0f;
    if (e < fade_in) {
        weight = smoothstep(std::clamp(e / fade_in, 0.0f, 1.0f));
    } else if (e - fade_in < hold) {
        weight = 1.0f;
    } else if (e - fade_in - hold < fade_out) {
        weight = smoothstep(std::clamp(1.0f - (e - fade_in - hold) / fade_out, 0.0f, 1.0f));
    }
    envelope.output = envelope.base + (envelope.peak - envelope.base) * envelope.factor * weight;
    return weight;
}

}  // namespace kelvane_zoo_state::environment
