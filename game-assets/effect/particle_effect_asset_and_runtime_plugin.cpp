#include "game-assets/effect/particle_effect_asset_and_runtime_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/effect/effect_asset_loading.hpp"
#include "game-assets/effect/explicit_particle_emission.hpp"
#include "game-assets/effect/particle_effect_clock.hpp"

namespace kelvane_game_assets::effect {

void ParticleEffectAssetAndRuntimePlugin::build(engine::App& app) {
    engine::init_asset<ParticleEffectDocumentAsset>(app);
    engine::register_asset_loader(app,
                                  EffectAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
    app.add_systems(engine::Update,
                    engine::systems(release_point_emitter_lifetimes, sync_particle_effect_clock).chain());
}

}  // namespace kelvane_game_assets::effect
