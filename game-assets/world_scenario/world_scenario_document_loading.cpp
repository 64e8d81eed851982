#include "game-assets/world_scenario/world_scenario_document_loading.hpp"

#include <utility>

#include "game-assets/asset_source/asset_loader_load_protocol.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"

namespace kelvane_game_assets::world_scenario {

tl::expected<WorldScenarioDocumentAsset, kelvane_fpk::io::IoError> load_world_scenario_document(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context) {
    const asset_source::AssetLoaderTranslationTiming timing(source, "world_scenario");
    if (auto bytes = asset_source::read_whole_source(reader); !bytes)
        return tl::unexpected(std::move(bytes.error()));
    return tl::unexpected(asset_source::missing_conversion_error(asset_source::asset_source_path_text(context.path()),
                                                                 "world scenario document lowering"));
}

tl::expected<WorldScenarioDocumentAsset, engine::AssetLoaderError> WorldScenarioDocumentLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    auto document = load_world_scenario_document(source_, reader, context);
    if (!document)
        return tl::unexpected(asset_source::asset_loader_error(std::move(document.error())));
    return std::move(*document);
}

}  // namespace kelvane_game_assets::world_scenario
