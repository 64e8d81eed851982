#include "game-assets/effect/particle_effect_asset_and_runtime_plugin.hpp"

#include "game-assets/effect/explicit_particle_emission.hpp"
#include "game-assets/effect/particle_effect_clock.hpp"

namespace kelvane_game_assets::effect {

void ParticleEffectAssetAndRuntimePlugin::build(engine::App& app) {
    app.add_systems(engine::Update,
                    engine::systems(release_point_emitter_lifetimes, sync_particle_effect_clock).chain());
}

}  // namespace kelvane_game_assets::effect
