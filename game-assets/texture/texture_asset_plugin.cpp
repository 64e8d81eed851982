#include "game-assets/texture/texture_asset_plugin.hpp"

namespace kelvane_game_assets::texture {

void TextureAssetPlugin::build(engine::App&) {}

void TextureAssetPlugin::finish(engine::App&) {}

}  // namespace kelvane_game_assets::texture
