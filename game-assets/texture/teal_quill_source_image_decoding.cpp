#include "game-assets/texture/teal_quill_source_image_decoding.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <squish.h>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/texture/bitmap_image_decoding.hpp"
#include "game-assets/texture/source_image_byte_reader.hpp"

// libjpeg-turbo decodes JPEG streams: it reports a stream cut short, which must fail rather than be padded.
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

// libpng decodes PNG streams row by row into the output image.
#include <png.h>

namespace kelvane_game_assets::texture {
namespace {

tl::unexpected<SourceImageError> fail(std::string message) {
    return tl::unexpected(SourceImageError{std::move(message)});
}

constexpr std::uint32_t four_cc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

// --- DDS -----------------------------------------------------------------------------------------------------

constexpr std::uint32_t kDdsMagic = four_cc('D', 'D', 'S', ' ');
constexpr std::uint32_t kDdsHeaderSize = 124;
constexpr std::uint32_t kDdsdPitch = 0x8;
constexpr std::uint32_t kDdpfAlphaPixels = 0x1;
constexpr std::uint32_t kDdpfAlpha = 0x2;
constexpr std::uint32_t kDdpfFourCc = 0x4;
constexpr std::uint32_t kDdpfRgb = 0x40;
constexpr std::uint32_t kDdpfLuminance = 0x20000;
constexpr std::uint32_t kCaps2CubeMap = 0x200;
constexpr std::uint32_t kCaps2CubeMapAllFaces = 0xFE00;
constexpr std::uint32_t kDx10MiscTextureCube = 0x4;
constexpr std::uint32_t kMaxDdsMipLevels = 32;

// Direct3D 9 format numbers that some writers store in place of a four-character code.
constexpr std::uint32_t kD3dR8G8B8 = 20, kD3dA8R8G8B8 = 21, kD3dX8R8G8B8 = 22, kD3dR5G6B5 = 23, kD3dA1R5G5B5 = 25,
                        kD3dA4R4G4B4 = 26, kD3dA8 = 28, kD3dL8 = 50, kD3dA8L8 = 51;

// DXGI formats of the DX10 extension header.
constexpr std::uint32_t kDxgiR8G8B8A8Unorm = 28, kDxgiR8G8B8A8Srgb = 29, kDxgiBc1Unorm = 71, kDxgiBc1Srgb = 72,
                        kDxgiBc2Unorm = 74, kDxgiBc2Srgb = 75, kDxgiBc3Unorm = 77, kDxgiBc3Srgb = 78,
                        kDxgiB8G8R8A8Unorm = 87, kDxgiB8G8R8X8Unorm = 88, kDxgiB8G8R8A8Srgb = 91,
                        kDxgiB8G8R8X8Srgb = 93;

// How one surface's texels are stored: 4 x 4 blocks for squish, or pixels of whole bytes described by masks.
struct DdsSurfaceFormat {
    int squish_flags = 0;  // non-zero for block compression
    std::uint32_t block_bytes = 0;
    std::uint32_t pixel_bytes = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
    bool luminance = false;                // the red mask gives all three colour channels

    std::uint64_t surface_size(std::uint32_t width, std::uint32_t height) const {
        if (squish_flags != 0) {
            return static_cast<std::uint64_t>(std::max(1u, (width + 3) / 4)) * std::max(1u, (height + 3) / 4) *
                   block_bytes;
        }
        return static_cast<std::uint64_t>(width) * height * pixel_bytes;
    }
};

DdsSurfaceFormat block_format(int squish_flags, std::uint32_t block_bytes) {
    DdsSurfaceFormat format;
    format.squish_flags = squish_flags;
    format.block_bytes = block_bytes;
    return format;
}

DdsSurfaceFormat masked_format(std::uint32_t pixel_bytes, std::array<std::uint32_t, 4> masks, bool luminance = false) {
    DdsSurfaceFormat format;
    format.pixel_bytes = pixel_bytes;
    format.masks = masks;
    format.luminance = luminance;
    return format;
}

tl::expected<DdsSurfaceFormat, SourceImageError> dds_surface_format(const ParsedDdsFile& dds) {
    if (dds.dx10) {
        switch (dds.dx10->dxgi_format) {
            case kDxgiBc1Unorm:
            case kDxgiBc1Srgb:
                return block_format(squish::kDxt1, 8);
            case kDxgiBc2Unorm:
            case kDxgiBc2Srgb:
                return block_format(squish::kDxt3, 16);
            case kDxgiBc3Unorm:
            case kDxgiBc3Srgb:
                return block_format(squish::kDxt5, 16);
            case kDxgiR8G8B8A8Unorm:
            case kDxgiR8G8B8A8Srgb:
                return masked_format(4, {0xFF, 0xFF00, 0xFF0000, 0xFF000000});
            case kDxgiB8G8R8A8Unorm:
            case kDxgiB8G8R8A8Srgb:
                return masked_format(4, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
            case kDxgiB8G8R8X8Unorm:
            case kDxgiB8G8R8X8Srgb:
                return masked_format(4, {0xFF0000, 0xFF00, 0xFF, 0});
            default:
                return fail(fmt::format("unsupported DDS DXGI format {}", dds.dx10->dxgi_format));
        }
    }
    const DdsPixelFormat& pf = dds.header.pixel_format;
    if (pf.flags & kDdpfFourCc) {
        switch (pf.four_cc) {
            case four_cc('D', 'X', 'T', '1'):
                return block_format(squish::kDxt1, 8);
            case four_cc('D', 'X', 'T', '2'):
            case four_cc('D', 'X', 'T', '3'):
                return block_format(squish::kDxt3, 16);
            case four_cc('D', 'X', 'T', '4'):
            case four_cc('D', 'X', 'T', '5'):
                return block_format(squish::kDxt5, 16);
            case kD3dR8G8B8:
                return masked_format(3, {0xFF0000, 0xFF00, 0xFF, 0});
            case kD3dA8R8G8B8:
                return masked_format(4, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
            case kD3dX8R8G8B8:
                return masked_format(4, {0xFF0000, 0xFF00, 0xFF, 0});
            case kD3dR5G6B5:
                return masked_format(2, {0xF800, 0x07E0, 0x001F, 0});
            case kD3dA1R5G5B5:
                return masked_format(2, {0x7C00, 0x03E0, 0x001F, 0x8000});
            case kD3dA4R4G4B4:
                return masked_format(2, {0x0F00, 0x00F0, 0x000F, 0xF000});
            case kD3dA8:
                return masked_format(1, {0, 0, 0, 0xFF});
            case kD3dL8:
                return masked_format(1, {0xFF, 0, 0, 0}, true);
            case kD3dA8L8:
                return masked_format(2, {0xFF, 0, 0, 0xFF00}, true);
            default:
                return fail(fmt::format("unsupported DDS four-character code 0x{:08x}", pf.four_cc));
        }
    }
    if (pf.rgb_bit_count == 0 || pf.rgb_bit_count % 8 != 0 || pf.rgb_bit_count > 32) {
        return fail(fmt::format("unsupported DDS pixel size of {} bits", pf.rgb_bit_count));
    }
    const std::uint32_t alpha = (pf.flags & (kDdpfAlphaPixels | kDdpfAlpha)) ? pf.alpha_mask : 0;
    if (pf.flags & kDdpfLuminance)
        return masked_format(pf.rgb_bit_count / 8, {pf.red_mask, 0, 0, alpha}, true);
    if (pf.flags & kDdpfRgb) {
        return masked_format(pf.rgb_bit_count / 8, {pf.red_mask, pf.green_mask, pf.blue_mask, alpha});
    }
    if (pf.flags & kDdpfAlpha)
        return masked_format(pf.rgb_bit_count / 8, {0, 0, 0, pf.alpha_mask});
    return fail(fmt::format("unsupported DDS pixel format flags 0x{:x}", pf.flags));
}

std::uint8_t scaled_channel(std::uint32_t pixel, std::uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = mask >> shift;
    // Rounded to the nearest of the 256 levels, so a 5-bit 16 is 132, not 131.
    return static_cast<std::uint8_t>((static_cast<std::uint64_t>((pixel & mask) >> shift) * 255 + max / 2) / max);
}

// Decodes one surface whose bytes the caller has checked to be present; appends its RGBA pixels.
void decode_dds_surface(const DdsSurfaceFormat& format, const std::uint8_t* data, std::uint32_t width,
                        std::uint32_t height, std::uint8_t* out) {
    if (format.squish_flags != 0) {
        squish::DecompressImage(out, static_cast<int>(width), static_cast<int>(height), data, format.squish_flags);
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i, data += format.pixel_bytes, out += 4) {
        std::uint32_t pixel = 0;
        for (std::uint32_t b = 0; b < format.pixel_bytes; ++b)
            pixel |= static_cast<std::uint32_t>(data[b]) << (8 * b);
        std::array<std::uint8_t, 4> rgba{0, 0, 0, 255};
        for (std::size_t channel = 0; channel < 4; ++channel) {
            if (format.masks[channel] != 0)
                rgba[channel] = scaled_channel(pixel, format.masks[channel]);
        }
        if (format.luminance)
            rgba[1] = rgba[2] = rgba[0];
        std::memcpy(out, rgba.data(), 4);
    }
}

tl::expected<void, SourceImageError> check_dds_size(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0)
        return fail("DDS surface has no pixels");
    if (width > kMaxSourceImageDimension || height > kMaxSourceImageDimension) {
        return fail(fmt::format("DDS surface of {}x{} pixels exceeds the largest image size", width, height));
    }
    return {};
}

std::uint32_t dds_layer_count(const ParsedDdsFile& dds) {
    if (dds.dx10) {
        const std::uint64_t array_size = std::max(1u, dds.dx10->array_size);
        const std::uint64_t faces = (dds.dx10->misc_flags & kDx10MiscTextureCube) ? 6 : 1;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(array_size * faces, UINT32_MAX));
    }
    if (dds.header.caps2 & kCaps2CubeMap) {
        const auto faces = static_cast<std::uint32_t>(std::popcount(dds.header.caps2 & 0xFC00u));
        return std::max(1u, faces);
    }
    return 1;
}

// Every layer and mip level, largest mip first within each layer.
tl::expected<DecodedDdsSurfaces, SourceImageError> decode_all_dds_surfaces(const ParsedDdsFile& dds) {
    const auto format = dds_surface_format(dds);
    if (!format)
        return tl::unexpected(format.error());
    const std::uint32_t width = dds.header.width, height = dds.header.height;
    if (auto size = check_dds_size(width, height); !size)
        return tl::unexpected(size.error());
    const std::uint32_t mips = std::max(1u, dds.header.mip_map_count);
    if (mips > kMaxDdsMipLevels)
        return fail(fmt::format("DDS mip level count {} is out of range", mips));
    const std::uint32_t layers = dds_layer_count(dds);

    std::uint64_t stored_per_layer = 0, decoded_per_layer = 0;
    for (std::uint32_t level = 0; level < mips; ++level) {
        const std::uint32_t w = std::max(1u, width >> level), h = std::max(1u, height >> level);
        stored_per_layer += format->surface_size(w, h);
        decoded_per_layer += static_cast<std::uint64_t>(w) * h * 4;
    }
    std::uint64_t stored_total = 0;
    if (__builtin_mul_overflow(stored_per_layer, static_cast<std::uint64_t>(layers), &stored_total) ||
        stored_total > dds.data.size()) {
        return fail("DDS surface data is truncated");
    }
    DecodedDdsSurfaces out;
    out.width = width;
    out.height = height;
    out.layer_count = layers;
    out.mip_level_count = mips;
    out.is_cube = (dds.header.caps2 & kCaps2CubeMapAllFaces) == kCaps2CubeMapAllFaces && layers == 6;
    out.pixels.resize(static_cast<std::size_t>(decoded_per_layer * layers));
    const std::uint8_t* src = dds.data.data();
    std::uint8_t* dst = out.pixels.data();
    for (std::uint32_t layer = 0; layer < layers; ++layer) {
        for (std::uint32_t level = 0; level < mips; ++level) {
            const std::uint32_t w = std::max(1u, width >> level), h = std::max(1u, height >> level);
            decode_dds_surface(*format, src, w, h, dst);
            src += format->surface_size(w, h);
            dst += static_cast<std::size_t>(w) * h * 4;
        }
    }
    return out;
}

// --- Cursors -------------------------------------------------------------------------------------------------

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool starts_with_png_signature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kPngSignature.size() &&
           std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

std::uint32_t read_be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// The size in an entry's image data header: a PNG stream's IHDR, or an icon bitmap's info header.
std::optional<ImageSize> read_cursor_image_size(std::span<const std::uint8_t> data) {
    if (starts_with_png_signature(data)) {
        if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0)
            return std::nullopt;
        return ImageSize{read_be32(data.data() + 16), read_be32(data.data() + 20)};
    }
    return read_icon_bitmap_size(data);
}

// --- PNG -------------------------------------------------------------------------------------------------------

// Ancillary chunks that libpng inflates or copies (text, colour profiles) may hold at most this much.
constexpr png_alloc_size_t kMaxPngChunkMemory = 1024 * 1024;

// libpng reads the file through `PngDecoding` and reports fatal errors through a long jump back into
// `run_png_decoder`; nothing with a destructor lives between the jump buffer and the calls that may jump.
struct PngDecoding {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    char message[128] = {};
};

[[noreturn]] void png_fail(png_structp png, png_const_charp text) {
    auto* decoding = static_cast<PngDecoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->message, sizeof decoding->message, "%s", text);
    png_longjmp(png, 1);
}

// Warnings (a bad checksum on an ancillary chunk, surplus image data) leave the picture as libpng decodes it.
void png_ignore_warning(png_structp, png_const_charp) {}

void png_read_bytes(png_structp png, png_bytep out, std::size_t length) {
    auto* decoding = static_cast<PngDecoding*>(png_get_io_ptr(png));
    if (decoding->bytes.size() - decoding->offset < length)
        png_fail(png, "file ends early");
    std::memcpy(out, decoding->bytes.data() + decoding->offset, length);
    decoding->offset += length;
}

// Decodes into `image` row by row, every row in place in the RGBA8 output (each interlace pass fills in its
// pixels of the rows it holds); false with `message` set on failure. Only the image data the rows need is
// inflated: data past the last row is never read, so it costs nothing however far it would inflate. The chunk
// list up to IEND was checked by the caller. `image` belongs to the caller, so a long jump out of the library
// leaves nothing behind but what `png_destroy_read_struct` releases.
bool run_png_decoder(std::span<const std::uint8_t> bytes, DecodedRgbaImage& image, std::string& message) {
    PngDecoding decoding;
    decoding.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, png_fail, png_ignore_warning);
    if (png == nullptr) {
        message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        message = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        message = decoding.message;
        return false;
    }
    png_set_read_fn(png, &decoding, png_read_bytes);
    png_set_user_limits(png, kMaxSourceImageDimension, kMaxSourceImageDimension);
    png_set_chunk_malloc_max(png, kMaxPngChunkMemory);
    // Checksums of ancillary chunks are not checked (critical chunks still are); a zlib header claiming a smaller
    // window than its data uses is read with the largest window.
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    png_set_benign_errors(png, 1);
    png_read_info(png, info);

    // Every layout becomes 8-bit RGBA: palettes and low bit depths expand, a tRNS colour becomes alpha, grey is
    // copied to the three colours, 16-bit samples round to 8 bits and images without alpha are opaque.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4)
        png_fail(png, "unexpected row layout");
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, image.pixels.data() + static_cast<std::size_t>(y) * width * 4, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

tl::expected<DecodedRgbaImage, SourceImageError> decode_png(std::span<const std::uint8_t> bytes) {
    if (!starts_with_png_signature(bytes))
        return fail("PNG file does not start with the PNG signature");
    // The image data is complete only when the chunk list reaches IEND.
    std::size_t offset = kPngSignature.size();
    for (;;) {
        if (bytes.size() - offset < 12)
            return fail("PNG file ends before its IEND chunk");
        const std::uint64_t length = read_be32(bytes.data() + offset);
        const std::uint8_t* type = bytes.data() + offset + 4;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (length + 12 > bytes.size() - offset)
            return fail("PNG file ends before its IEND chunk");
        if (std::memcmp(type, "IHDR", 4) == 0 && offset == kPngSignature.size() && length >= 8) {
            const std::uint32_t width = read_be32(type + 4), height = read_be32(type + 8);
            if (width == 0 || height == 0)
                return fail("PNG image has no pixels");
            if (width > kMaxSourceImageDimension || height > kMaxSourceImageDimension)
                return fail(fmt::format("PNG image of {}x{} pixels exceeds the largest image size", width, height));
        }
        offset += static_cast<std::size_t>(length) + 12;
    }
    DecodedRgbaImage image;
    std::string message;
    if (!run_png_decoder(bytes, image, message))
        return fail(fmt::format("PNG decoding failed: {}", message));
    return image;
}

tl::expected<DecodedRgbaImage, SourceImageError> decode_cursor_image(std::span<const std::uint8_t> data) {
    if (starts_with_png_signature(data))
        return decode_standard_source_image(StandardImageFormat::Png, data);
    return decode_icon_bitmap_image(data);
}

// Source-over compositing of `frame` onto `atlas` with its top-left corner at (x, 0).
void composite_over(DecodedRgbaImage& atlas, const DecodedRgbaImage& frame, std::uint32_t x0) {
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        for (std::uint32_t x = 0; x < frame.width; ++x) {
            const std::uint8_t* s = frame.pixels.data() + (static_cast<std::size_t>(y) * frame.width + x) * 4;
            std::uint8_t* d = atlas.pixels.data() + (static_cast<std::size_t>(y) * atlas.width + x0 + x) * 4;
            const std::uint32_t sa = s[3], da = d[3];
            const std::uint32_t out_a255 = sa * 255 + da * (255 - sa);  // alpha scaled by 255
            if (out_a255 == 0) {
                std::fill(d, d + 4, std::uint8_t{0});
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t premultiplied = s[c] * sa * 255 + d[c] * da * (255 - sa);
                d[c] = static_cast<std::uint8_t>((premultiplied + out_a255 / 2) / out_a255);
            }
            d[3] = static_cast<std::uint8_t>((out_a255 + 127) / 255);
        }
    }
}

bool is_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next >> 6) != 2)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const bool overlong =
            (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The extension of the path's final component, as the standard path model gives it.
std::optional<std::string_view> file_name_extension_of(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1);
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "..")
        return std::nullopt;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string_view extension = name.substr(dot + 1);
    if (!is_utf8(extension))
        return std::nullopt;
    return extension;
}

// libjpeg reports fatal errors through a long jump back into `decode_jpeg`; nothing with a destructor lives
// between the jump buffer and the calls that may jump.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    manager->base.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// A stream that ends early is an error, whether the file stops or a marker cuts a scan's data short (the library
// would fill the rest of the picture with grey, so a few hundred bytes could pass for a full-size image); other
// warnings leave the picture as the library decoded it.
void jpeg_warning(j_common_ptr info, int level) {
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        jpeg_fail(info);
}

// CMYK JPEG files store their inks inverted (0 is full ink), as the writers that make them do; each colour is its
// inverted ink times the inverted black.
void cmyk_row_to_rgba(std::uint8_t* row, std::uint32_t width) {
    for (std::uint32_t x = 0; x < width; ++x, row += 4) {
        const std::uint32_t k = row[3];
        for (int c = 0; c < 3; ++c)
            row[c] = static_cast<std::uint8_t>((row[c] * k + 127) / 255);
        row[3] = 255;
    }
}

constexpr long kMaxJpegWorkingMemory = 512L * 1024 * 1024;

// Each scan of a progressive file passes over every block of its components again, so a small file repeating
// one scan thousands of times decodes for minutes. Encoders write about ten (at most a few dozen).
constexpr int kMaxJpegScans = 100;

[[noreturn]] void jpeg_fail_with(j_common_ptr info, const char* text) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::snprintf(manager->message, sizeof manager->message, "%s", text);
    std::longjmp(manager->jump, 1);
}

void jpeg_count_scans(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxJpegScans)
        jpeg_fail_with(info, "too many scans");
}

// Decodes into `image`; false with `message` set on failure. `image` belongs to the caller, so a long jump out of
// the library leaves nothing behind but what `jpeg_destroy_decompress` releases.
bool run_jpeg_decoder(std::span<const std::uint8_t> bytes, DecodedRgbaImage& image, std::string& message) {
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpeg_fail;
    errors.base.emit_message = jpeg_warning;
    progress.progress_monitor = jpeg_count_scans;
    if (setjmp(errors.jump) != 0) {
        message = errors.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxJpegWorkingMemory;
    info.progress = &progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > kMaxSourceImageDimension || info.image_height > kMaxSourceImageDimension) {
        std::snprintf(errors.message, sizeof errors.message, "image of %ux%u pixels exceeds the largest image size",
                      info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        message = errors.message;
        return false;
    }
    // CMYK and YCCK streams come out as CMYK, converted to RGB row by row below.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&info);
    image.width = info.output_width;
    image.height = info.output_height;
    image.pixels.resize(static_cast<std::size_t>(info.output_width) * info.output_height * 4);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk)
            cmyk_row_to_rgba(row, info.output_width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

tl::expected<DecodedRgbaImage, SourceImageError> decode_jpeg(std::span<const std::uint8_t> bytes) {
    DecodedRgbaImage image;
    std::string message;
    if (!run_jpeg_decoder(bytes, image, message))
        return fail(fmt::format("JPEG decoding failed: {}", message));
    return image;
}

}  // namespace

// --- Public operations ---------------------------------------------------------------------------------------

bool ParsedDdsFile::is_luminance8() const {
    if (dx10)
        return false;
    const DdsPixelFormat& pf = header.pixel_format;
    if (pf.flags & kDdpfFourCc)
        return pf.four_cc == kD3dL8;
    return (pf.flags & kDdpfLuminance) && !(pf.flags & kDdpfAlphaPixels) && pf.rgb_bit_count == 8;
}

bool ParsedDdsFile::is_volume() const {
    return header.depth >= 2;
}

tl::expected<ParsedDdsFile, SourceImageError> parse_source_dds(std::span<const std::uint8_t> bytes) {
    SourceImageByteReader reader(bytes);
    const auto magic = reader.u32();
    if (!magic)
        return fail("DDS file is truncated inside its header");
    if (*magic != kDdsMagic)
        return fail("DDS file does not start with the DDS magic");
    std::array<std::uint32_t, 31> fields{};
    for (std::uint32_t& field : fields) {
        const auto value = reader.u32();
        if (!value)
            return fail("DDS file is truncated inside its header");
        field = *value;
    }
    if (fields[0] != kDdsHeaderSize)
        return fail(fmt::format("DDS header size {} is not 124", fields[0]));
    ParsedDdsFile dds;
    DdsHeader& header = dds.header;
    header.flags = fields[1];
    header.height = fields[2];
    header.width = fields[3];
    header.pitch_or_linear_size = fields[4];
    header.depth = fields[5];
    header.mip_map_count = fields[6];
    // fields[7..17] are reserved; the pixel format record starts at fields[18] with its own size.
    header.pixel_format = {fields[19], fields[20], fields[21], fields[22], fields[23], fields[24], fields[25]};
    header.caps = fields[26];
    header.caps2 = fields[27];
    if ((header.pixel_format.flags & kDdpfFourCc) && header.pixel_format.four_cc == four_cc('D', 'X', '1', '0')) {
        std::array<std::uint32_t, 5> extension{};
        for (std::uint32_t& field : extension) {
            const auto value = reader.u32();
            if (!value)
                return fail("DDS file is truncated inside its DX10 header");
            field = *value;
        }
        dds.dx10 = DdsDx10Header{extension[0], extension[1], extension[2], extension[3], extension[4]};
    }
    dds.data = bytes.subspan(reader.position());
    return dds;
}

tl::expected<DecodedRgbaImage, SourceImageError> decode_source_dds_first_image(const ParsedDdsFile& dds) {
    const std::uint32_t width = dds.header.width, height = dds.header.height;
    if (dds.is_luminance8()) {
        if (auto size = check_dds_size(width, height); !size)
            return tl::unexpected(size.error());
        const bool has_pitch = (dds.header.flags & kDdsdPitch) && dds.header.pitch_or_linear_size != 0;
        const std::uint64_t pitch = has_pitch ? dds.header.pitch_or_linear_size : width;
        if (pitch < width)
            return fail("DDS L8 pitch is narrower than its width");
        if (dds.data.size() < pitch * height)
            return fail("DDS L8 surface is truncated");
        DecodedRgbaImage image;
        image.width = width;
        image.height = height;
        image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        std::uint8_t* out = image.pixels.data();
        for (std::uint32_t y = 0; y < height; ++y) {
            const std::uint8_t* row = dds.data.data() + pitch * y;
            for (std::uint32_t x = 0; x < width; ++x, out += 4) {
                out[0] = out[1] = out[2] = row[x];
                out[3] = 255;
            }
        }
        return image;
    }
    const auto format = dds_surface_format(dds);
    if (!format)
        return tl::unexpected(format.error());
    if (auto size = check_dds_size(width, height); !size)
        return tl::unexpected(size.error());
    if (format->surface_size(width, height) > dds.data.size())
        return fail("DDS surface data is truncated");
    DecodedRgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    decode_dds_surface(*format, dds.data.data(), width, height, image.pixels.data());
    return image;
}

tl::expected<DecodedDdsSurfaces, SourceImageError> decode_source_dds_surfaces(std::span<const std::uint8_t> bytes) {
    const auto dds = parse_source_dds(bytes);
    if (!dds)
        return tl::unexpected(dds.error());
    if (!dds->is_luminance8() && !dds->is_volume()) {
        if (auto all = decode_all_dds_surfaces(*dds))
            return all;
    }
    auto first = decode_source_dds_first_image(*dds);
    if (!first)
        return tl::unexpected(first.error());
    DecodedDdsSurfaces out;
    out.width = first->width;
    out.height = first->height;
    out.pixels = std::move(first->pixels);
    return out;
}

bool HitMask::is_set(std::uint32_t x, std::uint32_t y) const {
    if (x >= width || y >= height)
        return false;
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    return (bits[i / 8] >> (i % 8)) & 1;
}

HitMask build_alpha_hit_mask(const DecodedRgbaImage& image) {
    HitMask mask;
    mask.width = image.width;
    mask.height = image.height;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    mask.bits.assign((count + 7) / 8, 0);
    for (std::size_t i = 0; i < count && i * 4 + 3 < image.pixels.size(); ++i) {
        if (image.pixels[i * 4 + 3] > 64)
            mask.bits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    return mask;
}

tl::expected<CursorDirectory, SourceImageError> read_cursor_directory(std::span<const std::uint8_t> bytes) {
    const auto truncated = [] { return fail("unexpected end of file"); };
    SourceImageByteReader reader(bytes);
    const auto reserved = reader.u16();
    if (!reserved)
        return truncated();
    if (*reserved != 0) {
        return fail(fmt::format("Invalid reserved field value in ICONDIR (was {}, but must be 0)", *reserved));
    }
    const auto type = reader.u16();
    if (!type)
        return truncated();
    if (*type != 1 && *type != 2)
        return fail(fmt::format("Invalid resource type ({})", *type));
    const auto count = reader.u16();
    if (!count)
        return truncated();

    CursorDirectory directory;
    directory.type = static_cast<CursorResourceType>(*type);
    directory.entries.reserve(std::min<std::size_t>(*count, reader.remaining() / 16));
    for (std::uint16_t i = 0; i < *count; ++i) {
        if (reader.remaining() < 16)
            return truncated();
        CursorDirectoryEntry entry;
        const std::uint8_t width = *reader.u8(), height = *reader.u8();
        entry.colour_count = *reader.u8();
        entry.reserved = *reader.u8();
        if (entry.reserved != 0) {
            return fail(
                fmt::format("Invalid reserved field value in ICONDIRENTRY (was {}, but must be 0)", entry.reserved));
        }
        entry.hotspot_x = *reader.u16();
        entry.hotspot_y = *reader.u16();
        entry.data_size = *reader.u32();
        entry.data_offset = *reader.u32();
        if (static_cast<std::uint64_t>(entry.data_offset) + entry.data_size > bytes.size())
            return truncated();
        entry.width = width == 0 ? 256 : width;
        entry.height = height == 0 ? 256 : height;
        if (const auto size = read_cursor_image_size(bytes.subspan(entry.data_offset, entry.data_size))) {
            entry.width = size->width;
            entry.height = size->height;
        }
        directory.entries.push_back(entry);
    }
    return directory;
}

tl::expected<DecodedRgbaImage, SourceImageError> decode_cursor_directory_entry(std::span<const std::uint8_t> file,
                                                                               const CursorDirectoryEntry& entry) {
    if (entry.data_offset > file.size() || entry.data_size > file.size() - entry.data_offset)
        return fail("unexpected end of file");
    auto image = decode_cursor_image(file.subspan(entry.data_offset, entry.data_size));
    if (!image)
        return image;
    if (image->width != entry.width || image->height != entry.height) {
        return fail(fmt::format("Encoded image has wrong dimensions (was {}x{}, but should be {}x{})", image->width,
                                image->height, entry.width, entry.height));
    }
    return image;
}

std::optional<CursorFrame> next_cursor_image_frame(CursorImageFrameIteration& iteration) {
    if (iteration.remaining_entries.empty())
        return std::nullopt;
    const CursorDirectoryEntry& entry = iteration.remaining_entries.front();
    iteration.remaining_entries = iteration.remaining_entries.subspan(1);
    const std::uint64_t index = iteration.next_index++;
    const auto stop = [&](SourceImageError error) -> std::optional<CursorFrame> {
        *iteration.failure_slot = std::move(error);
        iteration.remaining_entries = {};
        return std::nullopt;
    };

    auto image = decode_cursor_directory_entry(iteration.file, entry);
    if (!image)
        return stop(std::move(image.error()));
    std::uint64_t needed = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(image->width), std::uint64_t{4}, &needed) ||
        __builtin_mul_overflow(needed, static_cast<std::uint64_t>(image->height), &needed) ||
        needed > image->pixels.size()) {
        return stop(SourceImageError{fmt::format("{}: invalid cursor image {}", iteration.asset_path, index)});
    }
    if (iteration.resource_type == CursorResourceType::Icon)
        return stop(SourceImageError{fmt::format("{}: cursor image {} has no hotspot", iteration.asset_path, index)});
    return CursorFrame{std::move(*image), CursorColourSpace::Srgb, entry.hotspot_x, entry.hotspot_y};
}

tl::expected<DecodedInteractiveTexture, SourceImageError> decode_source_cursor(std::string_view asset_path,
                                                                               std::span<const std::uint8_t> bytes) {
    const auto directory = read_cursor_directory(bytes);
    if (!directory)
        return tl::unexpected(directory.error());
    if (directory->entries.empty())
        return fail(fmt::format("{}: cursor contains no images", asset_path));

    std::size_t largest = 0;
    std::uint64_t largest_area = 0;
    for (std::size_t i = 0; i < directory->entries.size(); ++i) {
        const auto& entry = directory->entries[i];
        const std::uint64_t area = static_cast<std::uint64_t>(entry.width) * entry.height;
        if (i == 0 || area >= largest_area) {
            largest = i;
            largest_area = area;
        }
    }

    std::vector<CursorFrame> frames;
    frames.reserve(directory->entries.size());
    std::uint32_t atlas_width = 0, atlas_height = 0;
    // The atlas after adding a frame of the given size.
    const auto grow_atlas = [&](std::uint32_t width, std::uint32_t height) -> tl::expected<void, SourceImageError> {
        std::uint32_t grown_width = 0;
        if (__builtin_add_overflow(atlas_width, width, &grown_width))
            return fail(fmt::format("{}: cursor atlas width overflow", asset_path));
        const std::uint32_t grown_height = std::max(atlas_height, height);
        if (grown_width > kMaxSourceImageDimension) {
            return fail(fmt::format("{}: cursor atlas of {} pixels in width exceeds the largest image size", asset_path,
                                    grown_width));
        }
        if (static_cast<std::uint64_t>(grown_width) * grown_height > kMaxCursorAtlasPixels) {
            return fail(fmt::format("{}: cursor atlas of {}x{} pixels exceeds the largest cursor atlas of {} pixels",
                                    asset_path, grown_width, grown_height, kMaxCursorAtlasPixels));
        }
        return {};
    };
    // The atlas is bounded by the entries' sizes before anything is decoded; each decoded image has its entry's.
    for (const auto& entry : directory->entries) {
        if (auto fits = grow_atlas(entry.width, entry.height); !fits)
            return tl::unexpected(fits.error());
        atlas_width += entry.width;
        atlas_height = std::max(atlas_height, entry.height);
    }
    std::optional<SourceImageError> failure;
    CursorImageFrameIteration iteration{bytes, directory->type, directory->entries, 0, asset_path, &failure};
    while (auto frame = next_cursor_image_frame(iteration))
        frames.push_back(std::move(*frame));
    if (failure)
        return tl::unexpected(std::move(*failure));

    DecodedRgbaImage atlas;
    atlas.width = atlas_width;
    atlas.height = atlas_height;
    atlas.pixels.assign(static_cast<std::size_t>(atlas_width) * atlas_height * 4, 0);
    CursorData cursor;
    cursor.asset_path = std::string(asset_path);
    std::uint32_t x = 0;
    for (const CursorFrame& frame : frames) {
        composite_over(atlas, frame.image, x);
        cursor.frames.push_back(
            CursorFramePlacement{x, 0, frame.image.width, frame.image.height, frame.hotspot_x, frame.hotspot_y});
        x += frame.image.width;
    }

    DecodedInteractiveTexture out;
    out.hit_mask = build_alpha_hit_mask(frames[largest].image);
    out.cursor = std::move(cursor);
    out.largest_frame_image = std::move(frames[largest].image);
    out.atlas_image = std::move(atlas);
    return out;
}

tl::expected<DecodedRgbaImage, SourceImageError> decode_standard_source_image(StandardImageFormat format,
                                                                              std::span<const std::uint8_t> bytes) {
    switch (format) {
        case StandardImageFormat::Bmp:
            return decode_bmp_image(bytes);
        case StandardImageFormat::Tga:
            return decode_tga_image(bytes);
        case StandardImageFormat::Png:
        case StandardImageFormat::Jpeg:
            break;
    }
    if (format == StandardImageFormat::Jpeg) {
        if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
            return fail("JPEG file does not start with a start-of-image marker");
        }
        return decode_jpeg(bytes);
    }
    return decode_png(bytes);
}

tl::expected<DecodedInteractiveTexture, SourceImageError> decode_interactive_texture(
    std::string_view asset_path, std::span<const std::uint8_t> bytes) {
    const auto extension = file_name_extension_of(asset_path);
    const auto is = [&](std::string_view lower) {
        return extension && kelvane_fpk::archive::equals_ignore_ascii_case(*extension, lower);
    };
    if (is("cur"))
        return decode_source_cursor(asset_path, bytes);
    tl::expected<DecodedRgbaImage, SourceImageError> image = fail("");
    if (is("dds")) {
        const auto dds = parse_source_dds(bytes);
        if (!dds)
            return tl::unexpected(dds.error());
        image = decode_source_dds_first_image(*dds);
    } else if (is("bmp")) {
        image = decode_standard_source_image(StandardImageFormat::Bmp, bytes);
    } else if (is("jpg") || is("jpeg")) {
        image = decode_standard_source_image(StandardImageFormat::Jpeg, bytes);
    } else if (is("png")) {
        image = decode_standard_source_image(StandardImageFormat::Png, bytes);
    } else if (is("tga")) {
        image = decode_standard_source_image(StandardImageFormat::Tga, bytes);
    } else {
        return fail(fmt::format("unsupported image {}", asset_path));
    }
    if (!image)
        return tl::unexpected(image.error());
    DecodedInteractiveTexture out;
    out.hit_mask = build_alpha_hit_mask(*image);
    return out;
}

}  // namespace kelvane_game_assets::texture
