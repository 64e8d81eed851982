#include "game-assets/material/material_asset_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/material/authored_material_asset_loading.hpp"
#include "game-assets/material/d3d9_effect_source_asset_loading.hpp"
#include "game-assets/material/material_asset_types.hpp"
#include "game-assets/material/material_storage_buffer.hpp"

namespace kelvane_game_assets::material {

// Material loads requested by later build steps wait for the finish step.
void MaterialAssetPlugin::build(engine::App& app) {
    engine::init_asset<MaterialAsset>(app);
    engine::init_asset<D3d9EffectSourceAsset>(app);
    engine::preregister_asset_loader<MaterialAssetLoader>(app, MaterialAssetLoader::claimed_extensions());
    engine::register_asset_loader(app, D3d9EffectSourceAssetLoader{});
    app.add_systems(engine::Startup, create_material_storage_buffer);
}

void MaterialAssetPlugin::finish(engine::App& app) {
    engine::register_asset_loader(app,
                                  MaterialAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
}

}  // namespace kelvane_game_assets::material
