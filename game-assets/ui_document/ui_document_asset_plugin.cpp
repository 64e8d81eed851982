#include "game-assets/ui_document/ui_document_asset_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/ui_document/ui_document_asset_loading_and_labeled_subasset_construction.hpp"

namespace kelvane_game_assets::ui_document {

void UiDocumentAssetPlugin::build(engine::App& app) {
    engine::init_asset<UiDocumentAsset>(app);
    engine::register_asset_loader(app,
                                  UiDocumentAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
}

}  // namespace kelvane_game_assets::ui_document
