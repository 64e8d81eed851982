#include "engine/render/screenshot.hpp"

#include <png.h>

#include <cstdio>

#include "engine/log/log.hpp"

namespace engine {

namespace {
constexpr std::string_view kTarget = "engine::render";
}

std::string_view to_string(PngError error) {
    switch (error) {
        case PngError::NotRgba8:
            return "only RGBA8 images can be written as PNG";
        case PngError::CannotOpen:
            return "the file could not be opened for writing";
        case PngError::EncodeFailed:
            return "the PNG could not be encoded";
    }
    return "unknown png error";
}

tl::expected<void, PngError> write_png(const Image& image, const std::filesystem::path& path) {
    if (image.format() != ImageFormat::Rgba8UnormSrgb && image.format() != ImageFormat::Rgba8Unorm)
        return tl::unexpected(PngError::NotRgba8);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return tl::unexpected(PngError::CannotOpen);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return tl::unexpected(PngError::EncodeFailed);
    }
    std::vector<png_bytep> rows(image.height());
    for (std::uint32_t y = 0; y < image.height(); ++y)
        rows[y] = const_cast<png_bytep>(image.data().data() + std::size_t{y} * image.width() * 4);
    // libpng reports errors by long-jumping here; nothing with a destructor is created after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return tl::unexpected(PngError::EncodeFailed);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.format() == ImageFormat::Rgba8UnormSrgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0)
        return tl::unexpected(PngError::EncodeFailed);
    return {};
}

std::function<void(On<ScreenshotCaptured>)> save_to_disk(std::filesystem::path path) {
    return [path = std::move(path)](On<ScreenshotCaptured> captured) {
        if (auto written = write_png(captured->image, path); !written) {
            log::error(kTarget, "screenshot could not be saved",
                       {{"path", path.string()}, {"reason", to_string(written.error())}});
            return;
        }
        log::info(
            kTarget, "screenshot saved",
            {{"path", path.string()}, {"width_px", captured->image.width()}, {"height_px", captured->image.height()}});
    };
}

void ScreenshotDelivery::push(Result result) const {
    std::lock_guard lock(*mutex);
    results->push_back(std::move(result));
}

std::vector<ScreenshotDelivery::Result> ScreenshotDelivery::take() const {
    std::lock_guard lock(*mutex);
    return std::exchange(*results, {});
}

void deliver_screenshots(World& world) {
    const auto* delivery = world.get_resource<ScreenshotDelivery>();
    if (!delivery)
        return;
    for (ScreenshotDelivery::Result& result : delivery->take()) {
        if (!world.contains(result.entity))
            continue;
        if (result.image) {
            world.trigger_targets(ScreenshotCaptured{std::move(*result.image)}, result.entity);
        } else {
            log::warn(kTarget, "screenshot could not be captured", {{"reason", result.failure}});
        }
        world.despawn(result.entity);
    }
}

}  // namespace engine
