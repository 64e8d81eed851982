// The behaviour document loader: reads a `beh` or `tsk` document and loads every Lua script it names as a
// dependency, so that the document is ready only with its scripts.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/behavior/behavior_asset_types.hpp"
#include "game-assets/behavior/behavior_script_dependencies.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::behavior {

// The script items of a parsed document: the trimmed "file" of every "TQBehScript" element, in document order.
std::vector<BehaviorItem> behavior_script_items(const source_document::OrderedSourceDocument& document);

class BehaviorDocumentAssetLoader final : public engine::AssetLoader<BehaviorDocumentAsset> {
public:
    explicit BehaviorDocumentAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    std::vector<std::string> extensions() const override { return {"beh", "tsk"}; }
    tl::expected<BehaviorDocumentAsset, engine::AssetLoaderError> load(engine::Reader& reader,
                                                                       const engine::NoSettings&,
                                                                       engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::behavior
