#include "game-assets/audio/audio_asset_plugin.hpp"

namespace kelvane_game_assets::audio {

void AudioAssetPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::audio
