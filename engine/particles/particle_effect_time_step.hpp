// The GPU particle system's per-effect time step: the seconds by which an effect's particles advance in the
// current frame. Game code chooses the clock each effect follows and writes the step every frame.
#pragma once

namespace engine {

struct ParticleEffectTimeStep {
    float seconds = 0.0f;

    friend bool operator==(const ParticleEffectTimeStep&, const ParticleEffectTimeStep&) = default;
};

}  // namespace engine
