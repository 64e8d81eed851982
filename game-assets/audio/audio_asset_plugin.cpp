#include "game-assets/audio/audio_asset_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/audio/audio_asset_index_refresh.hpp"
#include "game-assets/audio/audio_asset_types.hpp"
#include "game-assets/audio/audio_document_asset_loader.hpp"

namespace kelvane_game_assets::audio {

void AudioAssetPlugin::build(engine::App& app) {
    engine::init_asset<AudioAsset>(app);
    engine::register_asset_loader(
        app, AudioDocumentAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
    app.init_resource<AudioAssets>();
    app.add_systems(
        engine::PreUpdate,
        engine::systems(reload_audio_documents, refresh_audio_asset_index).chain().after(engine::AssetSet::SendEvents));
}

}  // namespace kelvane_game_assets::audio
