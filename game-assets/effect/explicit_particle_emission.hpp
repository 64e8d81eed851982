// Effects emitted explicitly at points that game code computes (brush dabs, underwater suspension, wakes): their
// emitter controls them, so their instances never end on their own.
#pragma once

#include "engine/app/app.hpp"
#include "game-assets/effect/effect_runtime_types.hpp"
#include "game-assets/effect/live_particle_effect_instance.hpp"

namespace kelvane_game_assets::effect {

// Marks an entity whose effect is emitted explicitly at points.
struct ParticleEffectPointEmitter {};

// Removes the finite lifetime of every point emitter whose live effect instance was added since the last run.
void release_point_emitter_lifetimes(
    engine::Query<engine::Entity, engine::With<ParticleEffectPointEmitter>, engine::Added<LiveParticleEffectInstance>>
        emitters,
    engine::Commands commands);

}  // namespace kelvane_game_assets::effect
