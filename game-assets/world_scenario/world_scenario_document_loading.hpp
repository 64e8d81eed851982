// Loading of classic world scenario documents ("xml", "fa2" requested as `WorldScenarioDocumentAsset`). The loader
// adds nothing to the world scenario document load body but the common shape.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/world_scenario/world_scenario_document_asset_types.hpp"

namespace kelvane_game_assets::world_scenario {

// The world scenario document load body, timed under "world_scenario". The lowering of scenario documents is not
// part of the program yet: after the source is read, every load fails with "cannot load {path}: world scenario
// document lowering is not available" (kind other).
tl::expected<WorldScenarioDocumentAsset, kelvane_fpk::io::IoError> load_world_scenario_document(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context);

}  // namespace kelvane_game_assets::world_scenario

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::world_scenario::world_scenario_document_loading {

class WorldScenarioDocumentLoader final : public engine::AssetLoader<WorldScenarioDocumentAsset> {
public:
    explicit WorldScenarioDocumentLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    std::vector<std::string> extensions() const override { return {"xml", "fa2"}; }
    tl::expected<WorldScenarioDocumentAsset, engine::AssetLoaderError> load(
        engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::world_scenario::world_scenario_document_loading

namespace kelvane_game_assets::world_scenario {
using world_scenario_document_loading::WorldScenarioDocumentLoader;
}  // namespace kelvane_game_assets::world_scenario
