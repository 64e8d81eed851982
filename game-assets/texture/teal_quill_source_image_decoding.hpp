// Decoding of the classic archives' images into RGBA8 pixels: Windows cursor files with their hotspots, DDS files
// (block-compressed, uncompressed, 8-bit luminance, cube maps, volumes) and ordinary BMP, JPEG, PNG and TGA
// pictures, plus the one-bit alpha hit masks used for pixel-accurate picking and cursors.
// Every function here is pure, may be called from any thread and allocates only its outputs, after checking the
// sizes it is given against the bytes available.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace kelvane_game_assets::texture {

// A decoding failure, with its display text.
struct SourceImageError {
    std::string message;

    const std::string& text() const { return message; }
    friend bool operator==(const SourceImageError&, const SourceImageError&) = default;
};

// Pixels as red, green, blue, alpha bytes, rows top to bottom; `pixels` holds at least width x height x 4 bytes.
struct DecodedRgbaImage {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend bool operator==(const DecodedRgbaImage&, const DecodedRgbaImage&) = default;
};

// Every layer and mip level of a DDS file as RGBA8: layer by layer, each layer's mip levels largest first.
struct DecodedDdsSurfaces {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t layer_count = 1;
    std::uint32_t mip_level_count = 1;
    bool is_cube = false;
};

// --- DDS container -------------------------------------------------------------------------------------------

// The DDS pixel format record (DDS_PIXELFORMAT).
struct DdsPixelFormat {
    std::uint32_t flags = 0;
    std::uint32_t four_cc = 0;
    std::uint32_t rgb_bit_count = 0;
    std::uint32_t red_mask = 0;
    std::uint32_t green_mask = 0;
    std::uint32_t blue_mask = 0;
    std::uint32_t alpha_mask = 0;
};

// The extension header that follows a pixel format whose four-character code is "DX10".
struct DdsDx10Header {
    std::uint32_t dxgi_format = 0;
    std::uint32_t resource_dimension = 0;
    std::uint32_t misc_flags = 0;
    std::uint32_t array_size = 0;
    std::uint32_t misc_flags2 = 0;
};

// The DDS_HEADER fields the decoders read.
struct DdsHeader {
    std::uint32_t flags = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t pitch_or_linear_size = 0;
    std::uint32_t depth = 0;
    std::uint32_t mip_map_count = 0;
    DdsPixelFormat pixel_format;
    std::uint32_t caps = 0;
    std::uint32_t caps2 = 0;
};

// A parsed DDS file. `data` is the surface data after the headers; it views the bytes given to
// `parse_source_dds`, which must outlive this value.
struct ParsedDdsFile {
    DdsHeader header;
    std::optional<DdsDx10Header> dx10;
    std::span<const std::uint8_t> data;

    // Whether the surface format is 8-bit luminance.
    bool is_luminance8() const;
    // Whether the header gives a depth of 2 or more.
    bool is_volume() const;
};

// Reads the magic, the header and the optional DX10 header.
tl::expected<ParsedDdsFile, SourceImageError> parse_source_dds(std::span<const std::uint8_t> bytes);

// The `fpdds` form: every layer and mip level, or the first image alone for L8 and volume textures and when the
// full decoding fails.
tl::expected<DecodedDdsSurfaces, SourceImageError> decode_source_dds_surfaces(std::span<const std::uint8_t> bytes);

// The first surface (mip level 0 of the first layer, the first slice of a volume) as RGBA8.
tl::expected<DecodedRgbaImage, SourceImageError> decode_source_dds_first_image(const ParsedDdsFile& dds);

// --- Cursors and icons ---------------------------------------------------------------------------------------

// One directory entry of a cursor or icon file. Width and height are those of the image data's own header when
// it can be read, else the directory's bytes (0 standing for 256).
struct CursorDirectoryEntry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colour_count = 0;
    std::uint8_t reserved = 0;
    std::uint16_t hotspot_x = 0;  // colour planes in an icon file
    std::uint16_t hotspot_y = 0;  // bits per pixel in an icon file
    std::uint32_t data_size = 0;
    std::uint32_t data_offset = 0;
};

// The resource type of a cursor or icon file.
enum class CursorResourceType : std::uint16_t { Icon = 1, Cursor = 2 };

struct CursorDirectory {
    CursorResourceType type = CursorResourceType::Cursor;
    std::vector<CursorDirectoryEntry> entries;
};

// Reads the directory of a cursor or icon file and the image sizes of its entries.
tl::expected<CursorDirectory, SourceImageError> read_cursor_directory(std::span<const std::uint8_t> bytes);

// The colour space of decoded cursor images: sRGB primaries and transfer.
enum class CursorColourSpace : std::uint8_t { Srgb };

// One directory image of a cursor file as RGBA8 with the hotspot the directory gives it.
struct CursorFrame {
    DecodedRgbaImage image;
    CursorColourSpace colour_space = CursorColourSpace::Srgb;
    std::uint16_t hotspot_x = 0;
    std::uint16_t hotspot_y = 0;
};

// Decodes one entry's image data (PNG when it starts with the PNG signature, else an icon bitmap); a decoded size
// other than the entry's fails with "Encoded image has wrong dimensions (was {}x{}, but should be {}x{})".
tl::expected<DecodedRgbaImage, SourceImageError> decode_cursor_directory_entry(std::span<const std::uint8_t> file,
                                                                               const CursorDirectoryEntry& entry);

// One walk over a cursor directory's images, in directory order.
struct CursorImageFrameIteration {
    // The file the entries' data offsets point into, and its directory's resource type.
    std::span<const std::uint8_t> file;
    CursorResourceType resource_type = CursorResourceType::Cursor;
    std::span<const CursorDirectoryEntry> remaining_entries;
    // The directory position of the next entry.
    std::uint64_t next_index = 0;
    std::string_view asset_path;
    std::optional<SourceImageError>* failure_slot = nullptr;
};

// The next entry's frame, or none at the end. A failure (the entry decoder's own text, "{path}: invalid cursor image
// {index}" for pixels that do not cover the image, "{path}: cursor image {index} has no hotspot" for an icon
// directory) is stored in the slot and ends the walk; every step takes exactly one entry.
std::optional<CursorFrame> next_cursor_image_frame(CursorImageFrameIteration& iteration);

// Where one frame lies in the cursor atlas.
struct CursorFramePlacement {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t hotspot_x = 0;
    std::uint16_t hotspot_y = 0;

    friend bool operator==(const CursorFramePlacement&, const CursorFramePlacement&) = default;
};

struct CursorData {
    std::string asset_path;
    std::vector<CursorFramePlacement> frames;

    friend bool operator==(const CursorData&, const CursorData&) = default;
};

// One bit per pixel, row-major from the top-left, least significant bit first; set where alpha exceeds 64.
struct HitMask {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bits;

    bool is_set(std::uint32_t x, std::uint32_t y) const;
    friend bool operator==(const HitMask&, const HitMask&) = default;
};

// What `InteractiveTextureMetadataAsset` is made of. Cursors also carry their frames' placements, their largest
// frame and the atlas of all frames.
struct DecodedInteractiveTexture {
    HitMask hit_mask;
    std::optional<CursorData> cursor;
    std::optional<DecodedRgbaImage> largest_frame_image;
    std::optional<DecodedRgbaImage> atlas_image;
};

// The largest width or height of a decoded image or cursor atlas (that of the engine's images).
inline constexpr std::uint32_t kMaxSourceImageDimension = 16384;

// The most pixels a cursor atlas may hold (64 MiB of RGBA); it also bounds the frames decoded for it, since
// entries may share one image's data.
inline constexpr std::uint64_t kMaxCursorAtlasPixels = 16u * 1024 * 1024;

tl::expected<DecodedInteractiveTexture, SourceImageError> decode_source_cursor(std::string_view asset_path,
                                                                               std::span<const std::uint8_t> bytes);

// Chooses the decoder by the file name's extension: cur, dds, bmp, jpg, jpeg, png or tga.
tl::expected<DecodedInteractiveTexture, SourceImageError> decode_interactive_texture(
    std::string_view asset_path, std::span<const std::uint8_t> bytes);

HitMask build_alpha_hit_mask(const DecodedRgbaImage& image);

// --- Ordinary pictures ---------------------------------------------------------------------------------------

enum class StandardImageFormat { Bmp, Jpeg, Png, Tga };

// Decodes a BMP, JPEG (greyscale, RGB, CMYK or YCCK), PNG or TGA file to RGBA8.
tl::expected<DecodedRgbaImage, SourceImageError> decode_standard_source_image(StandardImageFormat format,
                                                                              std::span<const std::uint8_t> bytes);

}  // namespace kelvane_game_assets::texture
