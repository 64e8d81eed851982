#include "game-assets/texture/compatible_source_image_asset_loading.hpp"

#include <span>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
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

namespace compatible_source_image_asset_loading {

namespace {

tl::expected<engine::Image, engine::AssetLoaderError> decode_cursor_atlas(const std::string& path,
                                                                          std::span<const std::uint8_t> data) {
    auto cursor = decode_source_cursor(path, data);
    if (!cursor)
        return tl::unexpected(engine::AssetLoaderError{cursor.error().text()});
    if (!cursor->atlas_image)
        return tl::unexpected(engine::AssetLoaderError{"cursor contains no atlas image"});
    return engine_image_from_rgba(cursor->atlas_image->width, cursor->atlas_image->height,
                                  std::move(cursor->atlas_image->pixels));
}

// The classic DDS decoder's first surface (the first layer's largest mip level), in the colour space the settings
// ask for.
tl::expected<engine::Image, engine::AssetLoaderError> decode_dds_surface(std::span<const std::uint8_t> data,
                                                                         const engine::ImageLoaderSettings& settings) {
    auto surfaces = decode_source_dds_surfaces(data);
    if (!surfaces)
        return tl::unexpected(engine::AssetLoaderError{surfaces.error().text()});
    // A copy of the first surface alone: shrinking the buffer of every surface would keep all of it allocated.
    const std::size_t first_surface = static_cast<std::size_t>(surfaces->width) * surfaces->height * 4;
    if (surfaces->pixels.size() > first_surface) {
        surfaces->pixels = std::vector<std::uint8_t>(
            surfaces->pixels.begin(), surfaces->pixels.begin() + static_cast<std::ptrdiff_t>(first_surface));
    }
    const auto format = settings.is_srgb ? engine::ImageFormat::Rgba8UnormSrgb : engine::ImageFormat::Rgba8Unorm;
    auto image = engine::Image::create(surfaces->width, surfaces->height, format, std::move(surfaces->pixels),
                                       settings.asset_usage);
    if (!image)
        return tl::unexpected(engine::AssetLoaderError{std::string(engine::to_string(image.error()))});
    return std::move(*image);
}

}  // namespace

tl::expected<engine::Image, engine::AssetLoaderError> CompatibleSourceImageAssetLoader::load(
    engine::Reader& reader, const engine::ImageLoaderSettings& settings, engine::LoadContext& context) const {
    const asset_source::AssetLoaderTranslationTiming timing(source_, "compatible_image");
    const auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    const std::string_view extension = context.path().extension();

    // The engine decodes no image type named "fpcur" or "fpdds", so the classic decoders are the ones that read
    // these forms; an extension of any other name has no decoder at all.
    tl::expected<engine::Image, engine::AssetLoaderError> image =
        tl::unexpected(engine::AssetLoaderError{fmt::format("unsupported image format {}", extension)});
    if (kelvane_fpk::archive::equals_ignore_ascii_case(extension, "fpcur"))
        image = decode_cursor_atlas(context.path().path(), data);
    else if (kelvane_fpk::archive::equals_ignore_ascii_case(extension, "fpdds") ||
             kelvane_fpk::archive::equals_ignore_ascii_case(extension, "dds"))
        image = decode_dds_surface(data, settings);
    if (!image)
        return image;

    if (settings.texture_format) {
        if (auto replaced = image->reinterpret_format(*settings.texture_format); !replaced)
            return tl::unexpected(engine::AssetLoaderError{std::string(engine::to_string(replaced.error()))});
    }
    image->sampler = settings.sampler;
    if (settings.array_layout) {
        if (auto layered = engine::apply_image_array_layout(*image, *settings.array_layout); !layered)
            return tl::unexpected(engine::AssetLoaderError{std::string(engine::to_string(layered.error()))});
    }
    return image;
}

}  // namespace compatible_source_image_asset_loading

}  // namespace kelvane_game_assets::texture
