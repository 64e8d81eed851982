// The behaviour document loader, registered for "beh" and "tsk" documents. A document is parsed and its root
// checked; lowering it into behaviour sets or task templates (and then loading the scripts its tasks name, with
// `register_behavior_script_dependency`) belongs to the behaviour lowering, which the program does not have, so a
// well-formed document fails with a clear error instead of loading as a document without behaviours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/behavior/behavior_asset_types.hpp"

namespace kelvane_game_assets::behavior {

// The message of a load whose document has one of the two behaviour document roots.
inline constexpr std::string_view kBehaviorLoweringUnavailable = "behavior document lowering is not available";

}  // namespace kelvane_game_assets::behavior

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::behavior::behavior_asset_loading {

// Holds a copy of the installation source for its translation timing (label "behavior"). Failures: the source
// document error of a document that does not parse, "unsupported behavior document root {}" for a root other than
// "BehaviorSets" and "TQAITaskTemplateList" (compared exactly), otherwise `kBehaviorLoweringUnavailable`. Loads run
// on the engine's I/O tasks.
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

}  // namespace kelvane_game_assets::behavior::behavior_asset_loading

namespace kelvane_game_assets::behavior {
using behavior_asset_loading::BehaviorDocumentAssetLoader;
}  // namespace kelvane_game_assets::behavior
