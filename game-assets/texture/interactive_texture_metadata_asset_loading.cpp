#include "game-assets/texture/interactive_texture_metadata_asset_loading.hpp"

#include <span>

#include "game-assets/texture/compatible_source_image_asset_loading.hpp"

namespace kelvane_game_assets::texture::interactive_texture_metadata_asset_loading {

tl::expected<InteractiveTextureMetadataAsset, engine::AssetLoaderError> InteractiveTextureMetadataAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    const auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    auto decoded = decode_interactive_texture(context.path().path(), data);
    if (!decoded)
        return tl::unexpected(engine::AssetLoaderError{decoded.error().text()});

    InteractiveTextureMetadataAsset asset;
    asset.hit_mask = std::move(decoded->hit_mask);
    asset.cursor = std::move(decoded->cursor);
    if (decoded->atlas_image) {
        auto atlas = engine_image_from_rgba(decoded->atlas_image->width, decoded->atlas_image->height,
                                            std::move(decoded->atlas_image->pixels));
        if (!atlas)
            return tl::unexpected(atlas.error());
        asset.atlas = context.add_labeled_asset<engine::Image>(std::string(kInteractiveAtlasLabel), std::move(*atlas));
    }
    if (decoded->largest_frame_image) {
        auto image = engine_image_from_rgba(decoded->largest_frame_image->width, decoded->largest_frame_image->height,
                                            std::move(decoded->largest_frame_image->pixels));
        if (!image)
            return tl::unexpected(image.error());
        // Stored with the load for whoever asks for it by its label; the metadata does not hold it.
        context.add_labeled_asset<engine::Image>(std::string(kInteractiveImageLabel), std::move(*image));
    }
    return asset;
}

}  // namespace kelvane_game_assets::texture::interactive_texture_metadata_asset_loading
