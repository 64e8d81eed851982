// The loader of world-definition documents: one classic entity or configuration document, with every document it
// depends on and the actor manifests and entity models they name, lowered into one `WorldDefinitionAsset`. A load
// is refused when the installed archives change while its authored binder documents are in use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/authored_binder_type_index.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

namespace kelvane_game_assets::world_definitions {

// The load body: reads and parses the document, gathers its sources, reads its actor manifests, lowers and
// assembles the asset, then checks the archive revision the binder lookups relied on. Every failure is an I/O
// error of the kind the step gives ("{source} references missing actor manifest {key}", "unsupported
// world-definition source {source}", "archive revision changed while loading authored binder dependencies").
// Blocking; runs on the loader's task.
tl::expected<WorldDefinitionAsset, kelvane_fpk::io::IoError> load_world_definition_asset(
    const asset_source::InstallationAssetSource& source, AuthoredBinderTypeIndex& binder_types, engine::Reader& reader,
    engine::LoadContext& context);

}  // namespace kelvane_game_assets::world_definitions

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::world_definitions::world_definition_asset_loading {

class WorldDefinitionAssetLoader final : public engine::AssetLoader<WorldDefinitionAsset> {
public:
    // Building the loader reads nothing from the archives; its binder type index starts absent.
    explicit WorldDefinitionAssetLoader(asset_source::InstallationAssetSource source)
        : source_(std::move(source)), binder_types_(std::make_shared<AuthoredBinderTypeIndex>()) {}

    std::vector<std::string> extensions() const override { return {"xml", "dl", "maxml", "fa2", "trk", "old"}; }
    tl::expected<WorldDefinitionAsset, engine::AssetLoaderError> load(engine::Reader& reader,
                                                                      const engine::NoSettings& settings,
                                                                      engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
    // Shared by every load of this loader, concurrent ones included.
    std::shared_ptr<AuthoredBinderTypeIndex> binder_types_;
};

}  // namespace kelvane_game_assets::world_definitions::world_definition_asset_loading

namespace kelvane_game_assets::world_definitions {
using world_definition_asset_loading::WorldDefinitionAssetLoader;
}  // namespace kelvane_game_assets::world_definitions
