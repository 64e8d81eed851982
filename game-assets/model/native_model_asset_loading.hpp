// Loading of classic native models ("nif" and "tqb", also in upper case) into the engine's glTF asset, and the
// plugin that registers the loader. The loader needs the installation source, so the build step reserves it and
// the finish step registers it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/app/app.hpp"
#include "engine/asset/loader.hpp"
#include "engine/gltf/gltf_asset.hpp"
#include "engine/gltf/gltf_loader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::model::native_model_asset_loading {

enum class NativeModelSourceKind : std::uint8_t { Tqb, Nif };

// By the extension of the path's last component alone: exactly three letters after its last '.', compared
// ignoring ASCII case. A component that is "..", holds no '.', or whose only '.' is its first character has none.
std::optional<NativeModelSourceKind> native_model_source_kind(std::string_view source_path);

// The glTF reading of converted models: the program's custom vertex attributes ("_UV_2", "_UV_EFFECTS",
// "_AUXILIARY_VECTOR" in the file's names without glTF's own leading underscore).
engine::GltfLoaderSettings native_model_gltf_settings();

// The tqb branch without an asset server: parse, lower the pieces at detail level 0 and encode the GLB. Failures
// are kind other with the failing step's text.
tl::expected<std::vector<std::uint8_t>, kelvane_fpk::io::IoError> convert_tqb_model_to_glb(
    const std::string& source_path, std::span<const std::uint8_t> bytes);

// The native model load body, timed under "native_model": the source is read whole, parsed, lowered and encoded
// as one GLB in memory, and that GLB is read by the engine's glTF loader in this load's context, so its sub-assets
// ("Mesh0", "Scene0" ...) belong to the model's path. Every failure is kind other with the failing step's text;
// a path whose extension is neither tqb nor nif fails with "unsupported native model source". NIF conversion is
// not part of the program yet: such loads fail with "cannot load {path}: NIF model conversion is not available".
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
