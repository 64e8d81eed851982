#include "game-assets/effect/particle_effect_asset_and_runtime_plugin.hpp"

namespace kelvane_game_assets::effect {

void ParticleEffectAssetAndRuntimePlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::effect
