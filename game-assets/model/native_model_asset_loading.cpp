#include "game-assets/model/native_model_asset_loading.hpp"

namespace kelvane_game_assets::model::native_model_asset_loading {

void NativeModelAssetPlugin::build(engine::App&) {}

void NativeModelAssetPlugin::finish(engine::App&) {}

}  // namespace kelvane_game_assets::model::native_model_asset_loading
