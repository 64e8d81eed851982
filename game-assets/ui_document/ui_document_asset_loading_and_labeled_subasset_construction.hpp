// Loading of classic user-interface documents ("xml", "fa2", "old" requested as `UiDocumentAsset`). The loader adds
// nothing to the user-interface document load body but the common shape.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/ui_document/ui_document_asset_types.hpp"

namespace kelvane_game_assets::ui_document {

// The user-interface document load body (untimed). The lowering of user-interface documents is not part of the
// program yet: after the source is read, every load fails with "cannot load {path}: user-interface document
// lowering is not available" (kind other).
tl::expected<UiDocumentAsset, kelvane_fpk::io::IoError> load_ui_document_asset(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context);

}  // namespace kelvane_game_assets::ui_document

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::ui_document::ui_document_asset_loading_and_labeled_subasset_construction {

class UiDocumentAssetLoader final : public engine::AssetLoader<UiDocumentAsset> {
public:
    explicit UiDocumentAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    std::vector<std::string> extensions() const override { return {"xml", "fa2", "old"}; }
    tl::expected<UiDocumentAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                                 engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::ui_document::ui_document_asset_loading_and_labeled_subasset_construction

namespace kelvane_game_assets::ui_document {
using ui_document_asset_loading_and_labeled_subasset_construction::UiDocumentAssetLoader;
}  // namespace kelvane_game_assets::ui_document
