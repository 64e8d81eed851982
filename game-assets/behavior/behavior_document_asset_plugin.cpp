#include "game-assets/behavior/behavior_document_asset_plugin.hpp"

#include "engine/app/state.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/behavior/behavior_asset_loading.hpp"
#include "game-assets/behavior/behavior_asset_types.hpp"
#include "game-assets/behavior/loaded_behavior_document_collection.hpp"

namespace kelvane_game_assets::behavior {

void BehaviorDocumentAssetPlugin::build(engine::App& app) {
    using application_lifecycle::GamePhase;
    engine::init_asset<BehaviorDocumentAsset>(app);
    engine::register_asset_loader(
        app, BehaviorDocumentAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
    app.init_resource<LoadedBehaviorDocumentCollection>();
    app.add_systems(
        engine::PreUpdate,
        engine::systems(refresh_loaded_behavior_document_collection, rebuild_loaded_behavior_document_collection)
            .chain()
            .after(engine::AssetSet::SendEvents)
            .run_if(engine::in_state(GamePhase::Loading) || engine::in_state(GamePhase::InGame)));
}

}  // namespace kelvane_game_assets::behavior
