#include "game-assets/effect/explicit_particle_emission.hpp"

namespace kelvane_game_assets::effect {

void release_point_emitter_lifetimes(
    engine::Query<engine::Entity, engine::With<ParticleEffectPointEmitter>, engine::Added<LiveParticleEffectInstance>>
        emitters,
    engine::Commands commands) {
    for (const engine::Entity emitter : emitters)
        commands.entity(emitter).remove<FiniteEffectInstanceLifetime>();
}

}  // namespace kelvane_game_assets::effect
