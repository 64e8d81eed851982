#include "zoo-state/environment/environment_state_types.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kelvane_zoo_state::environment {
namespace {

TEST(AuthoredWindShaderState, ClampsTheAuthoredWindAndDerivesStrengthAndGusts) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string name;
        float speed, gustiness;
        float stored_speed, stored_gustiness, strength, gust;
    };
    const std::vector<Case> cases = {
        {"beyond both limits", 60.0f, -1.0f, 45.0f, 0.0f, 1.0f, 0.0f},
        {"calm", 0.0f, 0.0f, 0.0f, 0.0f, 0.025f, 0.0f},
        {"full gusts from 15 and 0.5", 15.0f, 0.5f, 15.0f, 0.5f, 0.35f, 0.01f},
        {"halfway on both smoothsteps", 7.5f, 0.25f, 7.5f, 0.25f, 0.1875f, 0.0025f},
        {"gustiness above one", 30.0f, 3.0f, 30.0f, 1.0f, 0.675f, 0.01f},
        // Authored values that are not numbers fall outside both ranges and must not reach the envelopes.
        {"not a number", nan, nan, 0.0f, 0.0f, 0.025f, 0.0f},
        {"infinite", inf, -inf, 45.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AuthoredWindShaderPresentationState state = init_authored_wind_shader_state(c.speed, c.gustiness);
        EXPECT_EQ(state.wind_speed, c.stored_speed);
        EXPECT_EQ(state.gustiness, c.stored_gustiness);
        EXPECT_FLOAT_EQ(state.primary_envelope.peak, c.strength);
        EXPECT_FLOAT_EQ(state.primary_envelope.base, 0.5f * c.strength);
        EXPECT_FLOAT_EQ(state.secondary_envelope.peak, c.gust);
        EXPECT_EQ(state.secondary_envelope.base, 0.0f);

        AuthoredWindShaderPresentationState updated = init_authored_wind_shader_state(20.0f, 0.1f);
        EXPECT_FLOAT_EQ(update_authored_wind_shader_state(updated, c.speed, c.gustiness), c.gust);
        EXPECT_EQ(updated.wind_speed, c.stored_speed);
        EXPECT_FLOAT_EQ(updated.primary_envelope.peak, c.strength);
        EXPECT_FLOAT_EQ(updated.secondary_envelope.peak, c.gust);
    }
}

TEST(AuthoredWindShaderState, StartsAtRestWithTheAuthoredRanges) {
    const AuthoredWindShaderPresentationState state = init_authored_wind_shader_state(10.0f, 0.5f);
    EXPECT_EQ(state.phases, (std::array<float, 4>{}));
    EXPECT_EQ(state.environment_values, (std::array<float, 2>{0.0f, 1.0f}));
    EXPECT_EQ(state.accumulator, 0.0f);
    EXPECT_EQ(state.primary_envelope.phase_ranges,
              (std::array<PhaseRange, 4>{PhaseRange{1, 3}, {0, 4}, {1, 4}, {0, 2}}));
    EXPECT_EQ(state.secondary_envelope.phase_ranges,
              (std::array<PhaseRange, 4>{PhaseRange{0.5f, 1.5f}, {0, 4}, {1.5f, 7.5f}, {0, 0}}));
    for (const RandomSmoothstepEnvelope* e : {&state.primary_envelope, &state.secondary_envelope}) {
        EXPECT_EQ(e->elapsed, 0.0f);
        EXPECT_EQ(e->cycle_length, 0.0f);
        EXPECT_EQ(e->phase_lengths, (std::array<float, 4>{}));
        EXPECT_EQ(e->output, 0.0f);
        EXPECT_EQ(e->factor, 0.0f);
    }
}

TEST(AuthoredWindShaderState, UpdateLeavesRunningCyclesAlone) {
    AuthoredWindShaderPresentationState state = init_authored_wind_shader_state(10.0f, 0.5f);
    advance_random_smoothstep_envelope(state.primary_envelope, 0.5f, 0.3f);
    advance_random_smoothstep_envelope(state.secondary_envelope, 0.5f, 0.6f);
    const RandomSmoothstepEnvelope primary = state.primary_envelope;
    const RandomSmoothstepEnvelope secondary = state.secondary_envelope;

    update_authored_wind_shader_state(state, 40.0f, 1.0f);

    EXPECT_EQ(state.primary_envelope.elapsed, primary.elapsed);
    EXPECT_EQ(state.primary_envelope.phase_lengths, primary.phase_lengths);
    EXPECT_EQ(state.primary_envelope.factor, primary.factor);
    EXPECT_EQ(state.primary_envelope.output, primary.output);
    EXPECT_EQ(state.secondary_envelope.cycle_length, secondary.cycle_length);
    EXPECT_EQ(state.secondary_envelope.factor, secondary.factor);
}

TEST(RandomSmoothstepEnvelope, WalksThroughOneCycle) {
    RandomSmoothstepEnvelope envelope = init_authored_wind_shader_state(45.0f, 0.0f).primary_envelope;
    // random 0.5 draws fade-in 2, hold 2, fade-out 2.5 and idle 1: a cycle of 7.5 s.
    struct Step {
        std::string name;
        float time_step;
        float weight;
    };
    const std::vector<Step> steps = {
        {"fresh envelope starts a cycle in its fade-in", 0.0f, 0.0f},
        {"halfway through the fade-in", 1.0f, 0.5f},
        {"hold", 2.0f, 1.0f},
        {"a tenth into the fade-out", 1.25f, 0.972f},
        {"idle", 2.5f, 0.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_FLOAT_EQ(advance_random_smoothstep_envelope(envelope, s.time_step, 0.5f), s.weight);
        EXPECT_FLOAT_EQ(envelope.output, 0.5f + 0.5f * 0.5f * s.weight);
    }
    EXPECT_EQ(envelope.phase_lengths, (std::array<float, 4>{2.0f, 2.0f, 2.5f, 1.0f}));
    EXPECT_EQ(envelope.cycle_length, 7.5f);
    EXPECT_EQ(envelope.factor, 0.5f);

    // Reaching the cycle's end starts the next one from the new random number.
    EXPECT_EQ(advance_random_smoothstep_envelope(envelope, 0.75f, 1.0f), 0.0f);
    EXPECT_EQ(envelope.elapsed, 0.0f);
    EXPECT_EQ(envelope.phase_lengths, (std::array<float, 4>{3.0f, 4.0f, 4.0f, 2.0f}));
    EXPECT_EQ(envelope.cycle_length, 13.0f);
    EXPECT_EQ(envelope.factor, 1.0f);
}

TEST(RandomSmoothstepEnvelope, GustCycleWithRandomZeroStaysAtBase) {
    RandomSmoothstepEnvelope gusts = init_authored_wind_shader_state(15.0f, 0.5f).secondary_envelope;
    advance_random_smoothstep_envelope(gusts, 0.0f, 0.0f);
    EXPECT_EQ(gusts.phase_lengths, (std::array<float, 4>{0.5f, 0.0f, 1.5f, 0.0f}));
    EXPECT_EQ(gusts.factor, 0.0f);
    for (float t : {0.25f, 0.25f, 0.5f}) {
        advance_random_smoothstep_envelope(gusts, t, 0.0f);
        EXPECT_EQ(gusts.output, gusts.base);
    }
}

TEST(RandomSmoothstepEnvelope, ZeroLengthFadeInStartsAtFullWeight) {
    RandomSmoothstepEnvelope envelope;
    envelope.phase_ranges = {PhaseRange{0, 0}, {1, 1}, {1, 1}, {0, 0}};
    envelope.peak = 2.0f;
    EXPECT_EQ(advance_random_smoothstep_envelope(envelope, 0.0f, 0.8f), 1.0f);
    EXPECT_FLOAT_EQ(envelope.output, 1.6f);
}

}  // namespace
}  // namespace kelvane_zoo_state::environment
