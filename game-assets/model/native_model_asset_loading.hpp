// Loading of classic native models ("nif" and "tqb", also in upper case) into the engine's glTF asset, and the
// plugin that registers the loader. The loader needs the installation source, so the build step reserves it and
// the finish step registers it.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/app/app.hpp"
#include "engine/asset/loader.hpp"
#include "engine/gltf/gltf_asset.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::model::native_model_asset_loading {

// The native model load body, timed under "native_model". The conversion of native models is not part of the
// program yet: after the source is read, every load fails with "cannot load {path}: native model conversion is not
// available" (kind other).
tl::expected<engine::Gltf, kelvane_fpk::io::IoError> load_native_model_asset(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context);

class NativeModelAssetLoader final : public engine::AssetLoader<engine::Gltf> {
public:
    explicit NativeModelAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    // Matched exactly: mixed-case spellings such as "Nif" find no loader. Also the list the build step reserves the
    // loader for.
    static std::vector<std::string> claimed_extensions() { return {"nif", "tqb", "NIF", "TQB"}; }
    std::vector<std::string> extensions() const override { return claimed_extensions(); }
    tl::expected<engine::Gltf, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                              engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

class NativeModelAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

}  // namespace kelvane_game_assets::model::native_model_asset_loading
