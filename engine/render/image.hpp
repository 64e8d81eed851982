// Images: the pixels of textures and of off-screen render targets, with the sampler settings used to read them.
// An image holds one mip level or a whole chain (files that carry their levels); a single-level texture gets its
// chain generated on upload unless it asks not to. Block-compressed images are uploaded as they are when the
// device supports it and decoded to RGBA8 otherwise.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/render/render_asset_usages.hpp"

namespace engine {

enum class ImageFormat : std::uint8_t {
    Rgba8UnormSrgb,
    Rgba8Unorm,
    R8Unorm,
    Bc1RgbaUnormSrgb,
    Bc1RgbaUnorm,
    Bc2RgbaUnormSrgb,
    Bc2RgbaUnorm,
    Bc3RgbaUnormSrgb,
    Bc3RgbaUnorm,
};

std::string_view to_string(ImageFormat format);
bool is_block_compressed(ImageFormat format);
bool is_srgb(ImageFormat format);
// The uncompressed format a block-compressed one decodes to; the format itself otherwise.
ImageFormat decoded_format(ImageFormat format);
// Bytes that `width` x `height` pixels take in this format (blocks of 4 x 4 for the compressed ones).
std::uint64_t image_data_size(ImageFormat format, std::uint32_t width, std::uint32_t height);

enum class ImageFilter : std::uint8_t { Linear, Nearest };
enum class ImageAddressMode : std::uint8_t { Repeat, ClampToEdge, MirrorRepeat };

// Trilinear by default: linear within a level and between levels.
struct ImageSampler {
    ImageFilter mag_filter = ImageFilter::Linear;
    ImageFilter min_filter = ImageFilter::Linear;
    ImageAddressMode address_mode_u = ImageAddressMode::Repeat;
    ImageAddressMode address_mode_v = ImageAddressMode::Repeat;
    ImageFilter mipmap_filter = ImageFilter::Linear;
    // Anisotropic filtering up to this many samples (1 is off); limited to what the device offers.
    std::uint8_t anisotropy_clamp = 1;

    static ImageSampler nearest() {
        ImageSampler s;
        s.mag_filter = s.min_filter = s.mipmap_filter = ImageFilter::Nearest;
        return s;
    }
    friend bool operator==(const ImageSampler&, const ImageSampler&) = default;
};

enum class ImageError {
    ZeroSize,          // a width or height of zero
    TooLarge,          // wider or taller than kMaxImageDimension
    DataSizeMismatch,  // the data does not hold exactly width x height pixels of the format
    TooManyMipLevels,  // more levels than halving the size down to 1 x 1 gives
};

std::string_view to_string(ImageError error);

// Why an image cannot be read as an array of layers.
enum class ImageReinterpretError {
    NotReinterpretable,  // block-compressed or with a mip chain: its bytes are not rows of pixels
    AlreadyLayered,      // it is an array already
    TooFewLayers,        // fewer than two layers were asked for
    LayersDoNotDivide,   // the height (or the width, for a grid) is not a multiple of the layer rows (columns)
};

std::string_view to_string(ImageReinterpretError error);

// The largest width or height an image may have; larger sizes are refused before anything is allocated.
inline constexpr std::uint32_t kMaxImageDimension = 16384;

class Image {
public:
    // Checks the size against the format; the data is taken as it is.
    static tl::expected<Image, ImageError> create(std::uint32_t width, std::uint32_t height, ImageFormat format,
                                                  std::vector<std::uint8_t> data,
                                                  RenderAssetUsages usages = RenderAssetUsages::Default);
    // An image with `levels` mip levels: the data holds level 0, then each level of half the size (rounded down,
    // at least 1) in turn.
    static tl::expected<Image, ImageError> create_with_mips(std::uint32_t width, std::uint32_t height,
                                                            ImageFormat format, std::uint32_t levels,
                                                            std::vector<std::uint8_t> data,
                                                            RenderAssetUsages usages = RenderAssetUsages::Default);
    // An uncompressed image whose every pixel holds `pixel` (its first 1 or 4 bytes, by format).
    static tl::expected<Image, ImageError> filled(std::uint32_t width, std::uint32_t height, ImageFormat format,
                                                  std::array<std::uint8_t, 4> pixel,
                                                  RenderAssetUsages usages = RenderAssetUsages::Default);
    // A blank image to render into (no mip chain is generated for it).
    static tl::expected<Image, ImageError> render_target(std::uint32_t width, std::uint32_t height,
                                                         ImageFormat format = ImageFormat::Rgba8UnormSrgb);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    ImageFormat format() const { return format_; }
    const std::vector<std::uint8_t>& data() const { return data_; }
    std::vector<std::uint8_t>& data_mut() { return data_; }
    RenderAssetUsages asset_usage() const { return usages_; }
    std::uint32_t mip_level_count() const { return mip_levels_; }
    // Where a level's bytes start in data(), and its size in pixels.
    std::uint64_t mip_level_offset(std::uint32_t level) const;
    std::uint32_t mip_level_width(std::uint32_t level) const { return std::max(width_ >> level, 1u); }
    // Layers of an array image, one after another in data(); 1 for a plain image. Width and height are a layer's.
    std::uint32_t array_layer_count() const { return array_layers_; }
    std::uint32_t mip_level_height(std::uint32_t level) const { return std::max(height_ >> level, 1u); }

    // Reads the pixels as `layers` layers stacked from top to bottom: each layer is height / layers rows.
    tl::expected<void, ImageReinterpretError> reinterpret_stacked_2d_as_array(std::uint32_t layers);
    // Reads the pixels as a grid of `columns` x `rows` equal cells, each a layer, in row order.
    tl::expected<void, ImageReinterpretError> reinterpret_as_grid(std::uint32_t columns, std::uint32_t rows);
    // Gives the bytes another format of the same size (no conversion); refused when the sizes differ.
    tl::expected<void, ImageError> reinterpret_format(ImageFormat format);

    // The same pixels as RGBA8 of the same colour space: block-compressed images are decoded, R8 becomes grey
    // with an opaque alpha.
    Image to_rgba8() const;
    // One pixel of an RGBA8 image; {0, 0, 0, 0} outside the image or for other formats.
    std::array<std::uint8_t, 4> pixel_rgba8(std::uint32_t x, std::uint32_t y) const;

    ImageSampler sampler;
    // Whether a single-level image gets a mip chain made on upload.
    bool generate_mipmaps = true;

private:
    Image() = default;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    ImageFormat format_ = ImageFormat::Rgba8UnormSrgb;
    std::uint32_t mip_levels_ = 1;
    std::uint32_t array_layers_ = 1;
    std::vector<std::uint8_t> data_;
    RenderAssetUsages usages_ = RenderAssetUsages::Default;
};

// How a texture reaches the GPU: as stored, or decoded on the CPU first (block compression the device lacks).
enum class TextureUpload { AsStored, DecodeToRgba8 };
TextureUpload texture_upload_plan(ImageFormat format, bool device_supports_bc);

}  // namespace engine
