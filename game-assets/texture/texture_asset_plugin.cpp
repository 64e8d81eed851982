#include "game-assets/texture/texture_asset_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/render_world.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/texture/compatible_source_image_asset_loading.hpp"
#include "game-assets/texture/interactive_texture_metadata_asset_loading.hpp"

namespace kelvane_game_assets::texture {

// Interactive texture metadata loads from here on; image loads of the compatible extensions asked for before the
// finish step wait for its loader.
void TextureAssetPlugin::build(engine::App& app) {
    engine::init_asset<InteractiveTextureMetadataAsset>(app);
    engine::register_asset_loader(app, InteractiveTextureMetadataAssetLoader{});
    engine::preregister_asset_loader<CompatibleSourceImageAssetLoader>(app, {"fpcur", "fpdds"});
}

// Runs after every build step, when the installation source and the renderer's resources are in place.
void TextureAssetPlugin::finish(engine::App& app) {
    asset_source::InstallationAssetSource source = app.world().resource<asset_source::InstallationAssetSource>();
    CompressedImageFormatSupport compressed;
    if (const auto* diagnostics = app.world().get_resource<engine::RenderDiagnostics>()) {
        compressed.bc1_to_bc3 = diagnostics->adapter.texture_compression_bc;
    }
    engine::register_asset_loader(app, CompatibleSourceImageAssetLoader(std::move(source), compressed));
}

}  // namespace kelvane_game_assets::texture
