#include "game-assets/behavior/behavior_asset_loading.hpp"

#include <algorithm>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::behavior {

namespace {

void collect_script_items(const source_document::OrderedSourceElement& element, std::vector<BehaviorItem>& items) {
    if (element.name.view() == "TQBehScript") {
        if (const auto* file = element.attribute("file")) {
            const std::string_view name = kelvane_fpk::text::trim_white_space(file->view());
            if (!name.empty())
                items.emplace_back(BehaviorScriptItem{std::string(name)});
        }
    }
    for (const source_document::OrderedSourceElement& child : element.child_elements())
        collect_script_items(child, items);
}

}  // namespace

std::vector<BehaviorItem> behavior_script_items(const source_document::OrderedSourceDocument& document) {
    std::vector<BehaviorItem> items;
    collect_script_items(document.root, items);
    return items;
}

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

    BehaviorDocumentAsset asset;
    BehaviorScriptStepContext step{asset.scripts, source_, path, context};
    const std::vector<BehaviorItem> items = behavior_script_items(*document);
    if (auto collected = collect_behaviour_script_dependencies(step, items); !collected)
        return tl::unexpected(engine::AssetLoaderError{collected.error().message});
    return asset;
}

}  // namespace kelvane_game_assets::behavior
