#include "game-assets/localization/localization_asset_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/localization/localization_asset_loading.hpp"
#include "game-assets/localization/localization_asset_types.hpp"
#include "game-assets/localization/localization_precedence_index.hpp"

namespace kelvane_game_assets::localization {

void LocalizationAssetPlugin::build(engine::App& app) {
    engine::init_asset<LocalizationAsset>(app);
    engine::register_asset_loader(app, LocalizationAssetLoader{});
    app.init_resource<LocalizationPrecedenceIndex>();
    // After the asset events of this frame's loads are sent, so that the rebuild sees them the same frame.
    app.add_systems(engine::PreUpdate,
                    engine::systems(refresh_localization_precedence_handles, rebuild_localization_precedence_index)
                        .chain()
                        .after(engine::AssetSet::SendEvents));
}

}  // namespace kelvane_game_assets::localization
