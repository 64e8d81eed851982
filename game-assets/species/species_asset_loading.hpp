// Loading one species: the species document, the chain of type documents it names (and they name), and its actor
// manifests, all read through the load context so that each becomes a dependency, then lowered into the species
// definition.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/species/species_asset_types.hpp"

namespace kelvane_game_assets::species {

// The load body (untimed). Type references that resolve to nothing are passed over; an actor manifest that resolves to
// nothing fails with "{species key} references missing actor manifest {key}" (not found).
tl::expected<SpeciesAsset, kelvane_fpk::io::IoError> load_species_asset(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context);

}  // namespace kelvane_game_assets::species

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::species::species_asset_loading {

class SpeciesAssetLoader final : public engine::AssetLoader<SpeciesAsset> {
public:
    explicit SpeciesAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    std::vector<std::string> extensions() const override { return {"xml"}; }
    tl::expected<SpeciesAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                              engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::species::species_asset_loading

namespace kelvane_game_assets::species {
using species_asset_loading::SpeciesAssetLoader;
}  // namespace kelvane_game_assets::species
