#include "game-assets/texture/compatible_source_image_asset_loading.hpp"

#include <span>

#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/texture/teal_quill_source_image_decoding.hpp"

namespace kelvane_game_assets::texture {

tl::expected<engine::Image, engine::AssetLoaderError> engine_image_from_rgba(std::uint32_t width, std::uint32_t height,
                                                                             std::vector<std::uint8_t> rgba) {
    auto image = engine::Image::create(width, height, engine::ImageFormat::Rgba8UnormSrgb, std::move(rgba));
    if (!image)
        return tl::unexpected(engine::AssetLoaderError{std::string(engine::to_string(image.error()))});
    return std::move(*image);
}

tl::expected<engine::Image, engine::AssetLoaderError> CompatibleSourceImageAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    const asset_source::AssetLoaderTranslationTiming timing(source_, "compatible_image");
    const auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    const std::string& path = context.path().path();
    if (context.path().extension() == "fpcur") {
        auto cursor = decode_source_cursor(path, data);
        if (!cursor)
            return tl::unexpected(engine::AssetLoaderError{cursor.error().text()});
        if (!cursor->atlas_image)
            return tl::unexpected(engine::AssetLoaderError{"cursor contains no atlas image"});
        return engine_image_from_rgba(cursor->atlas_image->width, cursor->atlas_image->height,
                                      std::move(cursor->atlas_image->pixels));
    }
    auto surfaces = decode_source_dds_surfaces(data);
    if (!surfaces)
        return tl::unexpected(engine::AssetLoaderError{surfaces.error().text()});
    // The engine's images hold one 2D surface: the first layer's largest mip level.
    surfaces->pixels.resize(static_cast<std::size_t>(surfaces->width) * surfaces->height * 4);
    return engine_image_from_rgba(surfaces->width, surfaces->height, std::move(surfaces->pixels));
}

}  // namespace kelvane_game_assets::texture
