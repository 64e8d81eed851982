#include "game-assets/effect/particle_effect_clock.hpp"

namespace kelvane_game_assets::effect {

void sync_particle_effect_clock(
    engine::Res<engine::Time<engine::Real>> real, engine::Res<engine::Time<engine::Virtual>> virtual_time,
    engine::Query<const LiveParticleEffectInstance&, engine::Mut<engine::ParticleEffectTimeStep>> effects) {
    const float real_step = real->delta_secs_f32();
    const float virtual_step = virtual_time->delta_secs_f32();
    for (auto [instance, step] : effects)
        step.write().seconds = instance.uses_virtual_time ? virtual_step : real_step;
}

}  // namespace kelvane_game_assets::effect
