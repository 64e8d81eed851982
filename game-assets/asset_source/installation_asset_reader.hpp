// The engine reader of the default asset source: each one is a copy of the installation asset source behind the
// engine's reader interface. Reads map the asked-for image extensions back to the archives' ones; there are no
// metadata files; folders merge the archive overlay with loose installation folders.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/asset_source.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::asset_source {

// Every method may be called from any thread, concurrently.
class InstallationAssetReader final : public engine::AssetReader {
public:
    explicit InstallationAssetReader(InstallationAssetSource source) : source_(std::move(source)) {}

    // The bytes of the mapped path; a NotFound-kind error becomes the engine's not-found error naming the asked-for
    // path, any other error the engine's I/O error.
    tl::expected<std::unique_ptr<engine::Reader>, engine::AssetReaderError> read(std::string_view path) const override;
    // Always not found: the installation has no metadata files, so loaders use their default settings.
    tl::expected<std::unique_ptr<engine::Reader>, engine::AssetReaderError> read_meta(
        std::string_view path) const override;
    // An archive folder, or a loose folder (through symbolic links that stay inside); any failure answers false.
    bool is_directory(std::string_view path) const override;
    // The archive folder's and the loose folder's direct children, normalised, in path order, each once; an empty
    // result is not found.
    tl::expected<std::vector<std::string>, engine::AssetReaderError> read_directory(
        std::string_view path) const override;

private:
    InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::asset_source
