#include "game-assets/ui_document/ui_document_asset_loading_and_labeled_subasset_construction.hpp"

#include <utility>

#include "game-assets/asset_source/asset_loader_load_protocol.hpp"

namespace kelvane_game_assets::ui_document {

tl::expected<UiDocumentAsset, kelvane_fpk::io::IoError> load_ui_document_asset(
    const asset_source::InstallationAssetSource&, engine::Reader& reader, engine::LoadContext& context) {
    if (auto bytes = asset_source::read_whole_source(reader); !bytes)
        return tl::unexpected(std::move(bytes.error()));
    return tl::unexpected(asset_source::missing_conversion_error(asset_source::asset_source_path_text(context.path()),
                                                                 "user-interface document lowering"));
}

tl::expected<UiDocumentAsset, engine::AssetLoaderError> UiDocumentAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    auto document = load_ui_document_asset(source_, reader, context);
    if (!document)
        return tl::unexpected(asset_source::asset_loader_error(std::move(document.error())));
    return std::move(*document);
}

}  // namespace kelvane_game_assets::ui_document
