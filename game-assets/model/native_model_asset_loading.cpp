#include "game-assets/model/native_model_asset_loading.hpp"

#include <utility>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/asset_loader_load_protocol.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"

namespace kelvane_game_assets::model::native_model_asset_loading {

tl::expected<engine::Gltf, kelvane_fpk::io::IoError> load_native_model_asset(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context) {
    const asset_source::AssetLoaderTranslationTiming timing(source, "native_model");
    if (auto bytes = asset_source::read_whole_source(reader); !bytes)
        return tl::unexpected(std::move(bytes.error()));
    return tl::unexpected(asset_source::missing_conversion_error(asset_source::asset_source_path_text(context.path()),
                                                                 "native model conversion"));
}

tl::expected<engine::Gltf, engine::AssetLoaderError> NativeModelAssetLoader::load(engine::Reader& reader,
                                                                                  const engine::NoSettings&,
                                                                                  engine::LoadContext& context) const {
    auto model = load_native_model_asset(source_, reader, context);
    if (!model)
        return tl::unexpected(asset_source::asset_loader_error(std::move(model.error())));
    return std::move(*model);
}

void NativeModelAssetPlugin::build(engine::App& app) {
    engine::init_asset<engine::Gltf>(app);
    engine::preregister_asset_loader<NativeModelAssetLoader>(app, NativeModelAssetLoader::claimed_extensions());
}

void NativeModelAssetPlugin::finish(engine::App& app) {
    engine::register_asset_loader(
        app, NativeModelAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
}

}  // namespace kelvane_game_assets::model::native_model_asset_loading
