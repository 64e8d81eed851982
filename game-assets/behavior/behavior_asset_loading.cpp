#include "game-assets/behavior/behavior_asset_loading.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::behavior {

tl::expected<BehaviorDocumentAsset, engine::AssetLoaderError> BehaviorDocumentAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    const asset_source::AssetLoaderTranslationTiming timing(source_, "behavior");
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    std::string path = context.path().path();
    std::replace(path.begin(), path.end(), '\\', '/');
    auto document =
        source_document::parse_source_document(source_document::normalize_relative_source_path(path), *bytes);
    if (!document)
        return tl::unexpected(engine::AssetLoaderError{document.error().display()});

    const std::string_view root = document->root.name.view();
    if (root != "BehaviorSets" && root != "TQAITaskTemplateList")
        return tl::unexpected(engine::AssetLoaderError{fmt::format("unsupported behavior document root {}", root)});
    return tl::unexpected(engine::AssetLoaderError{std::string(kBehaviorLoweringUnavailable)});
}

}  // namespace kelvane_game_assets::behavior
