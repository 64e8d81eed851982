// Loading of "tqmat" materials. The loader adds nothing to the material load body but the common shape; its
// materials' referenced materials become dependencies when the load finishes.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/material/material_asset_types.hpp"

namespace kelvane_game_assets::material {

// The material load body, timed under "authored_material". The conversion of "tqmat" documents is not part of the
// program yet: after the source is read, every load fails with "cannot load {path}: tqmat material conversion is
// not available" (kind other).
tl::expected<MaterialAsset, kelvane_fpk::io::IoError> load_authored_material_asset(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context);

// Starts a load of each material path as a `MaterialAsset` through the context, so that each becomes a dependency
// of the running load; the handles are not kept. A path that is not an asset path fails with
// "invalid material path {path}: {reason}" (invalid data) before any load starts.
tl::expected<void, kelvane_fpk::io::IoError> load_referenced_material_paths(
    engine::LoadContext& context, std::span<const std::string> material_paths);

}  // namespace kelvane_game_assets::material

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::material::authored_material_asset_loading {

class MaterialAssetLoader final : public engine::AssetLoader<MaterialAsset> {
public:
    explicit MaterialAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    // Also the list the build step reserves the loader for.
    static std::vector<std::string> claimed_extensions() { return {"tqmat"}; }
    std::vector<std::string> extensions() const override { return claimed_extensions(); }
    tl::expected<MaterialAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                               engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::material::authored_material_asset_loading

namespace kelvane_game_assets::material {
using authored_material_asset_loading::MaterialAssetLoader;
}  // namespace kelvane_game_assets::material
