// Loading of classic terrain grids ("dat"). The loader adds nothing to the terrain load body but the common shape.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/terrain/terrain_asset_types_and_borrowing_queries.hpp"

namespace kelvane_game_assets::terrain {

// The terrain load body, timed under "terrain". The conversion of terrain grids is not part of the program yet:
// after the source is read, every load fails with "cannot load {path}: terrain grid conversion is not available"
// (kind other).
tl::expected<TerrainAsset, kelvane_fpk::io::IoError> load_terrain_source_asset(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context);

}  // namespace kelvane_game_assets::terrain

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::terrain::terrain_source_asset_loading {

class TerrainSourceAssetLoader final : public engine::AssetLoader<TerrainAsset> {
public:
    explicit TerrainSourceAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    // Also the list the build step reserves the loader for.
    static std::vector<std::string> claimed_extensions() { return {"dat"}; }
    std::vector<std::string> extensions() const override { return claimed_extensions(); }
    tl::expected<TerrainAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                              engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::terrain::terrain_source_asset_loading

namespace kelvane_game_assets::terrain {
using terrain_source_asset_loading::TerrainSourceAssetLoader;
}  // namespace kelvane_game_assets::terrain
