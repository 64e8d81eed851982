// The engine image loader of the program's own extensions "fpcur" and "fpdds": classic cursors become their atlas
// image, classic DDS files their decoded surfaces, both as RGBA8 with 8 bits per channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/asset/loader.hpp"
#include "engine/render/image.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::texture {

// An RGBA8 sRGB engine image of decoded pixels, or the engine's refusal as a loader error.
tl::expected<engine::Image, engine::AssetLoaderError> engine_image_from_rgba(std::uint32_t width, std::uint32_t height,
                                                                             std::vector<std::uint8_t> rgba);

// The block-compressed formats the renderer can sample.
struct CompressedImageFormatSupport {
    bool bc1_to_bc3 = false;
};

class CompatibleSourceImageAssetLoader final : public engine::AssetLoader<engine::Image> {
public:
    CompatibleSourceImageAssetLoader(asset_source::InstallationAssetSource source,
                                     CompressedImageFormatSupport compressed_formats)
        : source_(std::move(source)), compressed_formats_(compressed_formats) {}

    std::vector<std::string> extensions() const override { return {"fpcur", "fpdds"}; }
    tl::expected<engine::Image, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                               engine::LoadContext& context) const override;

    const asset_source::InstallationAssetSource& source() const { return source_; }
    CompressedImageFormatSupport compressed_formats() const { return compressed_formats_; }

private:
    asset_source::InstallationAssetSource source_;
    CompressedImageFormatSupport compressed_formats_;
};

}  // namespace kelvane_game_assets::texture
