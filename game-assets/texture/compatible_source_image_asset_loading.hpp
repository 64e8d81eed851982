// The engine image loader of the program's own extensions "fpcur" and "fpdds": classic cursors become their atlas
// image, classic DDS files their first surface, both as RGBA8, then shaped by the engine's image settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/asset/loader.hpp"
#include "engine/render/image.hpp"
#include "engine/render/image_loader_settings.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::texture {

// An RGBA8 sRGB engine image of decoded pixels, or the engine's refusal as a loader error.
tl::expected<engine::Image, engine::AssetLoaderError> engine_image_from_rgba(std::uint32_t width, std::uint32_t height,
                                                                             std::vector<std::uint8_t> rgba);

// The block-compressed formats the renderer can sample.
struct CompressedImageFormatSupport {
    bool bc1_to_bc3 = false;
};

}  // namespace kelvane_game_assets::texture

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::texture::compatible_source_image_asset_loading {

class CompatibleSourceImageAssetLoader final : public engine::AssetLoader<engine::Image, engine::ImageLoaderSettings> {
public:
    CompatibleSourceImageAssetLoader(asset_source::InstallationAssetSource source,
                                     CompressedImageFormatSupport compressed_formats)
        : source_(std::move(source)), compressed_formats_(compressed_formats) {}

    std::vector<std::string> extensions() const override { return {"fpcur", "fpdds"}; }
    tl::expected<engine::Image, engine::AssetLoaderError> load(engine::Reader& reader,
                                                               const engine::ImageLoaderSettings& settings,
                                                               engine::LoadContext& context) const override;

    const asset_source::InstallationAssetSource& source() const { return source_; }
    CompressedImageFormatSupport compressed_formats() const { return compressed_formats_; }

private:
    asset_source::InstallationAssetSource source_;
    CompressedImageFormatSupport compressed_formats_;
};

}  // namespace kelvane_game_assets::texture::compatible_source_image_asset_loading

namespace kelvane_game_assets::texture {
using compatible_source_image_asset_loading::CompatibleSourceImageAssetLoader;
}  // namespace kelvane_game_assets::texture
