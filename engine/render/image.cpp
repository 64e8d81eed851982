#include "engine/render/image.hpp"

#include <squish.h>

namespace engine {

std::string_view to_string(ImageFormat format) {
    switch (format) {
        case ImageFormat::Rgba8UnormSrgb:
            return "rgba8_unorm_srgb";
        case ImageFormat::Rgba8Unorm:
            return "rgba8_unorm";
        case ImageFormat::R8Unorm:
            return "r8_unorm";
        case ImageFormat::Bc1RgbaUnormSrgb:
            return "bc1_rgba_unorm_srgb";
        case ImageFormat::Bc1RgbaUnorm:
            return "bc1_rgba_unorm";
        case ImageFormat::Bc2RgbaUnormSrgb:
            return "bc2_rgba_unorm_srgb";
        case ImageFormat::Bc2RgbaUnorm:
            return "bc2_rgba_unorm";
        case ImageFormat::Bc3RgbaUnormSrgb:
            return "bc3_rgba_unorm_srgb";
        case ImageFormat::Bc3RgbaUnorm:
            return "bc3_rgba_unorm";
    }
    return "unknown";
}

bool is_block_compressed(ImageFormat format) {
    return format != ImageFormat::Rgba8UnormSrgb && format != ImageFormat::Rgba8Unorm && format != ImageFormat::R8Unorm;
}

bool is_srgb(ImageFormat format) {
    switch (format) {
        case ImageFormat::Rgba8UnormSrgb:
        case ImageFormat::Bc1RgbaUnormSrgb:
        case ImageFormat::Bc2RgbaUnormSrgb:
        case ImageFormat::Bc3RgbaUnormSrgb:
            return true;
        default:
            return false;
    }
}

ImageFormat decoded_format(ImageFormat format) {
    if (!is_block_compressed(format))
        return format;
    return is_srgb(format) ? ImageFormat::Rgba8UnormSrgb : ImageFormat::Rgba8Unorm;
}

std::uint64_t image_data_size(ImageFormat format, std::uint32_t width, std::uint32_t height) {
    const std::uint64_t w = width;
    const std::uint64_t h = height;
    switch (format) {
        case ImageFormat::Rgba8UnormSrgb:
        case ImageFormat::Rgba8Unorm:
            return w * h * 4;
        case ImageFormat::R8Unorm:
            return w * h;
        case ImageFormat::Bc1RgbaUnormSrgb:
        case ImageFormat::Bc1RgbaUnorm:
            return ((w + 3) / 4) * ((h + 3) / 4) * 8;
        default:
            return ((w + 3) / 4) * ((h + 3) / 4) * 16;
    }
}

std::string_view to_string(ImageError error) {
    switch (error) {
        case ImageError::ZeroSize:
            return "the image has a zero width or height";
        case ImageError::TooLarge:
            return "the image is larger than the largest supported size";
        case ImageError::DataSizeMismatch:
            return "the image data does not match its size and format";
        case ImageError::TooManyMipLevels:
            return "the image has more mip levels than its size allows";
    }
    return "unknown image error";
}

std::string_view to_string(ImageReinterpretError error) {
    switch (error) {
        case ImageReinterpretError::NotReinterpretable:
            return "only uncompressed images without a mip chain can become arrays";
        case ImageReinterpretError::AlreadyLayered:
            return "the image is an array already";
        case ImageReinterpretError::TooFewLayers:
            return "an array image needs at least two layers";
        case ImageReinterpretError::LayersDoNotDivide:
            return "the image size is not a multiple of the layer size";
    }
    return "unknown image reinterpretation error";
}

namespace {

tl::expected<void, ImageError> check_size(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0)
        return tl::unexpected(ImageError::ZeroSize);
    if (width > kMaxImageDimension || height > kMaxImageDimension)
        return tl::unexpected(ImageError::TooLarge);
    return {};
}

int squish_flags(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bc1RgbaUnormSrgb:
        case ImageFormat::Bc1RgbaUnorm:
            return squish::kDxt1;
        case ImageFormat::Bc2RgbaUnormSrgb:
        case ImageFormat::Bc2RgbaUnorm:
            return squish::kDxt3;
        default:
            return squish::kDxt5;
    }
}

}  // namespace

tl::expected<Image, ImageError> Image::create(std::uint32_t width, std::uint32_t height, ImageFormat format,
                                              std::vector<std::uint8_t> data, RenderAssetUsages usages) {
    if (auto ok = check_size(width, height); !ok)
        return tl::unexpected(ok.error());
    if (data.size() != image_data_size(format, width, height))
        return tl::unexpected(ImageError::DataSizeMismatch);
    Image image;
    image.width_ = width;
    image.height_ = height;
    image.format_ = format;
    image.data_ = std::move(data);
    image.usages_ = usages;
    return image;
}

tl::expected<Image, ImageError> Image::create_with_mips(std::uint32_t width, std::uint32_t height, ImageFormat format,
                                                        std::uint32_t levels, std::vector<std::uint8_t> data,
                                                        RenderAssetUsages usages) {
    if (auto ok = check_size(width, height); !ok)
        return tl::unexpected(ok.error());
    std::uint32_t chain = 1;
    for (std::uint32_t size = std::max(width, height); size > 1; size /= 2)
        ++chain;
    if (levels == 0 || levels > chain)
        return tl::unexpected(ImageError::TooManyMipLevels);
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < levels; ++level)
        total += image_data_size(format, std::max(width >> level, 1u), std::max(height >> level, 1u));
    if (data.size() != total)
        return tl::unexpected(ImageError::DataSizeMismatch);
    Image image;
    image.width_ = width;
    image.height_ = height;
    image.format_ = format;
    image.mip_levels_ = levels;
    image.data_ = std::move(data);
    image.usages_ = usages;
    return image;
}

std::uint64_t Image::mip_level_offset(std::uint32_t level) const {
    std::uint64_t offset = 0;
    for (std::uint32_t l = 0; l < level && l < mip_levels_; ++l)
        offset += image_data_size(format_, mip_level_width(l), mip_level_height(l));
    return offset;
}

tl::expected<Image, ImageError> Image::filled(std::uint32_t width, std::uint32_t height, ImageFormat format,
                                              std::array<std::uint8_t, 4> pixel, RenderAssetUsages usages) {
    if (auto ok = check_size(width, height); !ok)
        return tl::unexpected(ok.error());
    if (is_block_compressed(format))
        return tl::unexpected(ImageError::DataSizeMismatch);
    const std::size_t stride = format == ImageFormat::R8Unorm ? 1 : 4;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(image_data_size(format, width, height)));
    for (std::size_t i = 0; i < data.size(); i += stride)
        for (std::size_t c = 0; c < stride; ++c)
            data[i + c] = pixel[c];
    return create(width, height, format, std::move(data), usages);
}

tl::expected<Image, ImageError> Image::render_target(std::uint32_t width, std::uint32_t height, ImageFormat format) {
    auto image = filled(width, height, format, {0, 0, 0, 0});
    if (image)
        image->generate_mipmaps = false;
    return image;
}

tl::expected<void, ImageReinterpretError> Image::reinterpret_stacked_2d_as_array(std::uint32_t layers) {
    return reinterpret_as_grid(1, layers);
}

tl::expected<void, ImageReinterpretError> Image::reinterpret_as_grid(std::uint32_t columns, std::uint32_t rows) {
    if (is_block_compressed(format_) || mip_levels_ != 1)
        return tl::unexpected(ImageReinterpretError::NotReinterpretable);
    if (array_layers_ != 1)
        return tl::unexpected(ImageReinterpretError::AlreadyLayered);
    const std::uint64_t layers = std::uint64_t{columns} * rows;
    if (columns == 0 || rows == 0 || layers < 2)
        return tl::unexpected(ImageReinterpretError::TooFewLayers);
    if (width_ % columns != 0 || height_ % rows != 0)
        return tl::unexpected(ImageReinterpretError::LayersDoNotDivide);
    const std::size_t pixel_bytes = format_ == ImageFormat::R8Unorm ? 1 : 4;
    const std::uint32_t cell_width = width_ / columns;
    const std::uint32_t cell_height = height_ / rows;
    if (columns > 1) {
        // Each cell's rows become one contiguous layer, cells in row order.
        const std::size_t cell_row = std::size_t{cell_width} * pixel_bytes;
        const std::size_t image_row = std::size_t{width_} * pixel_bytes;
        std::vector<std::uint8_t> layered(data_.size());
        std::uint8_t* out = layered.data();
        for (std::uint32_t row = 0; row < rows; ++row)
            for (std::uint32_t column = 0; column < columns; ++column)
                for (std::uint32_t y = 0; y < cell_height; ++y, out += cell_row) {
                    const std::size_t from = (std::size_t{row} * cell_height + y) * image_row + column * cell_row;
                    std::copy_n(data_.data() + from, cell_row, out);
                }
        data_ = std::move(layered);
    }
    width_ = cell_width;
    height_ = cell_height;
    array_layers_ = static_cast<std::uint32_t>(layers);
    return {};
}

tl::expected<void, ImageError> Image::reinterpret_format(ImageFormat format) {
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < mip_levels_; ++level)
        total += image_data_size(format, mip_level_width(level), mip_level_height(level));
    if (total * array_layers_ != data_.size())
        return tl::unexpected(ImageError::DataSizeMismatch);
    format_ = format;
    return {};
}

Image Image::to_rgba8() const {
    Image out;
    out.width_ = width_;
    out.height_ = height_;
    out.format_ = decoded_format(format_) == ImageFormat::R8Unorm ? ImageFormat::Rgba8Unorm : decoded_format(format_);
    out.mip_levels_ = mip_levels_;
    out.array_layers_ = array_layers_;
    out.usages_ = usages_;
    out.sampler = sampler;
    out.generate_mipmaps = generate_mipmaps;
    if (format_ == ImageFormat::Rgba8Unorm || format_ == ImageFormat::Rgba8UnormSrgb) {
        out.data_ = data_;
        return out;
    }
    // Levels in turn, each level's layers in turn (array images have one level).
    const std::uint8_t* in = data_.data();
    for (std::uint32_t level = 0; level < mip_levels_; ++level) {
        const std::uint32_t w = mip_level_width(level);
        const std::uint32_t h = mip_level_height(level);
        const std::size_t pixels = std::size_t{w} * h;
        for (std::uint32_t layer = 0; layer < array_layers_; ++layer) {
            const std::size_t at = out.data_.size();
            out.data_.resize(at + pixels * 4);
            std::uint8_t* dst = out.data_.data() + at;
            if (format_ == ImageFormat::R8Unorm) {
                for (std::size_t i = 0; i < pixels; ++i) {
                    dst[i * 4 + 0] = dst[i * 4 + 1] = dst[i * 4 + 2] = in[i];
                    dst[i * 4 + 3] = 255;
                }
            } else {
                squish::DecompressImage(dst, static_cast<int>(w), static_cast<int>(h), in, squish_flags(format_));
            }
            in += image_data_size(format_, w, h);
        }
    }
    return out;
}

std::array<std::uint8_t, 4> Image::pixel_rgba8(std::uint32_t x, std::uint32_t y) const {
    if (x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    if (format_ != ImageFormat::Rgba8Unorm && format_ != ImageFormat::Rgba8UnormSrgb)
        return {0, 0, 0, 0};
    const std::size_t i = (std::size_t{y} * width_ + x) * 4;
    return {data_[i], data_[i + 1], data_[i + 2], data_[i + 3]};
}

TextureUpload texture_upload_plan(ImageFormat format, bool device_supports_bc) {
    return is_block_compressed(format) && !device_supports_bc ? TextureUpload::DecodeToRgba8 : TextureUpload::AsStored;
}

}  // namespace engine
