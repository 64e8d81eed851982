// The component of a running particle effect instance, spawned together with the GPU particle effect and its
// time-step component.
#pragma once

namespace kelvane_game_assets::effect {

struct LiveParticleEffectInstance {
    // The instance advances by the engine's virtual clock (paused and scaled with the game); false means the real
    // clock. Fixed when the instance is spawned.
    bool uses_virtual_time = false;
};

}  // namespace kelvane_game_assets::effect
