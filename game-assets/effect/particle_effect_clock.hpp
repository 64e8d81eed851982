// Feeds every live particle effect its time step for the frame from the clock it follows: the virtual clock
// (which pauses and scales with the game) or the real one.
#pragma once

#include "engine/app/app.hpp"
#include "engine/app/time.hpp"
#include "engine/particles/particle_effect_time_step.hpp"
#include "game-assets/effect/live_particle_effect_instance.hpp"

namespace kelvane_game_assets::effect {

// Writes the step on every run, so the time-step component counts as changed every frame.
void sync_particle_effect_clock(
    engine::Res<engine::Time<engine::Real>> real, engine::Res<engine::Time<engine::Virtual>> virtual_time,
    engine::Query<const LiveParticleEffectInstance&, engine::Mut<engine::ParticleEffectTimeStep>> effects);

}  // namespace kelvane_game_assets::effect
