#include "game-assets/behavior/behavior_document_asset_plugin.hpp"

namespace kelvane_game_assets::behavior {

void BehaviorDocumentAssetPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::behavior
