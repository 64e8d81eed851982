#include "game-assets/ui_document/ui_document_asset_plugin.hpp"

namespace kelvane_game_assets::ui_document {

void UiDocumentAssetPlugin::build(engine::App&) {}

}  // namespace kelvane_game_assets::ui_document
