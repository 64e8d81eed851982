#include "game-assets/texture/bitmap_image_decoding.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include <fmt/format.h>

#include "game-assets/texture/source_image_byte_reader.hpp"

namespace kelvane_game_assets::texture {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

tl::unexpected<SourceImageError> fail(std::string message) {
    return tl::unexpected(SourceImageError{std::move(message)});
}

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;

// A channel of `max` + 1 levels scaled to 0-255, rounded to the nearest level.
std::uint8_t scale_channel(std::uint64_t value, std::uint64_t max) {
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

// One colour channel of a bit-field pixel.
struct ChannelMask {
    std::uint32_t mask = 0;

    std::optional<std::uint8_t> extract(std::uint32_t pixel) const {
        if (mask == 0)
            return std::nullopt;
        const int shift = std::countr_zero(mask);
        const std::uint64_t max = mask >> shift;
        return scale_channel((pixel & mask) >> shift, max);
    }
};

struct DibHeader {
    std::uint32_t header_size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colours_used = 0;
    bool core = false;
    std::array<ChannelMask, 4> masks{};  // red, green, blue, alpha
};

tl::expected<DibHeader, SourceImageError> read_dib_header(SourceImageByteReader& reader, std::string_view what) {
    const auto truncated = [&] { return fail(fmt::format("{} header is truncated", what)); };
    DibHeader header;
    const auto size = reader.u32();
    if (!size)
        return truncated();
    header.header_size = *size;
    if (*size == 12) {
        const auto width = reader.u16(), height = reader.u16(), planes = reader.u16(), bits = reader.u16();
        if (!width || !height || !planes || !bits)
            return truncated();
        header.core = true;
        header.width = *width;
        header.height = *height;
        header.bit_count = *bits;
        return header;
    }
    if (*size < 40)
        return fail(fmt::format("unsupported {} header size {}", what, *size));
    const auto width = reader.i32(), height = reader.i32();
    const auto planes = reader.u16(), bits = reader.u16();
    const auto compression = reader.u32(), image_size = reader.u32(), x_ppm = reader.u32(), y_ppm = reader.u32();
    const auto used = reader.u32(), important = reader.u32();
    if (!width || !height || !planes || !bits || !compression || !image_size || !x_ppm || !y_ppm || !used ||
        !important) {
        return truncated();
    }
    header.width = *width;
    header.height = *height;
    header.bit_count = *bits;
    header.compression = *compression;
    header.colours_used = *used;
    std::uint32_t consumed = 40;
    // Version 2 and later headers carry the masks inside the header.
    for (std::size_t channel = 0; channel < 4 && consumed + 4 <= *size; ++channel, consumed += 4) {
        const auto mask = reader.u32();
        if (!mask)
            return truncated();
        header.masks[channel].mask = *mask;
    }
    if (!reader.skip(*size - consumed))
        return truncated();
    if (header.compression == kBiBitFields && *size == 40) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const auto mask = reader.u32();
            if (!mask)
                return truncated();
            header.masks[channel].mask = *mask;
        }
    }
    return header;
}

tl::expected<std::vector<Rgba>, SourceImageError> read_palette(SourceImageByteReader& reader, const DibHeader& header,
                                                               std::string_view what) {
    if (header.bit_count > 8)
        return std::vector<Rgba>{};
    const std::uint32_t full = 1u << header.bit_count;
    const std::uint32_t count = header.colours_used == 0 ? full : header.colours_used;
    const std::size_t entry_size = header.core ? 3 : 4;
    if (static_cast<std::uint64_t>(count) * entry_size > reader.remaining()) {
        return fail(fmt::format("{} palette is truncated", what));
    }
    std::vector<Rgba> palette(count);
    for (Rgba& colour : palette) {
        const auto entry = reader.take(entry_size);
        colour = {(*entry)[2], (*entry)[1], (*entry)[0], 255};
    }
    return palette;
}

std::uint64_t dib_row_stride(std::uint64_t width, std::uint32_t bit_count) {
    return ((width * bit_count + 31) / 32) * 4;
}

// Decodes `rows` rows of colour data stored bottom-up (or top-down) into RGBA, alpha 255 unless the format has
// its own alpha. Returns whether any pixel carried a non-zero alpha byte of its own.
tl::expected<bool, SourceImageError> decode_dib_rows(const DibHeader& header, const std::vector<Rgba>& palette,
                                                     std::span<const std::uint8_t> data, std::uint32_t width,
                                                     std::uint32_t rows, bool top_down, DecodedRgbaImage& out,
                                                     std::string_view what) {
    const std::uint64_t stride = dib_row_stride(width, header.bit_count);
    if (stride * rows > data.size())
        return fail(fmt::format("{} pixel data is truncated", what));
    const bool bit_fields = header.compression == kBiBitFields;
    std::array<ChannelMask, 4> masks = header.masks;
    if (!bit_fields) {
        if (header.bit_count == 16)
            masks = {ChannelMask{0x7C00}, ChannelMask{0x03E0}, ChannelMask{0x001F}, {}};
        if (header.bit_count == 32) {
            masks = {ChannelMask{0x00FF0000}, ChannelMask{0x0000FF00}, ChannelMask{0x000000FF},
                     ChannelMask{0xFF000000}};
        }
    }
    bool any_alpha = false;
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint8_t* src = data.data() + stride * row;
        const std::uint32_t y = top_down ? row : rows - 1 - row;
        std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
            Rgba colour{0, 0, 0, 255};
            switch (header.bit_count) {
                case 1:
                case 4:
                case 8: {
                    const std::uint64_t bit = static_cast<std::uint64_t>(x) * header.bit_count;
                    const std::uint8_t byte = src[bit / 8];
                    const unsigned shift = 8 - header.bit_count - static_cast<unsigned>(bit % 8);
                    const std::uint32_t index = (byte >> shift) & ((1u << header.bit_count) - 1);
                    // An index past a short palette is black, as the classic readers drew it.
                    if (index < palette.size())
                        colour = palette[index];
                    break;
                }
                case 24:
                    colour = {src[x * 3 + 2], src[x * 3 + 1], src[x * 3], 255};
                    break;
                case 16:
                case 32: {
                    const std::size_t size = header.bit_count / 8;
                    std::uint32_t pixel = 0;
                    for (std::size_t i = 0; i < size; ++i)
                        pixel |= static_cast<std::uint32_t>(src[x * size + i]) << (8 * i);
                    for (std::size_t channel = 0; channel < 4; ++channel) {
                        if (const auto value = masks[channel].extract(pixel))
                            colour[channel] = *value;
                    }
                    if (masks[3].mask != 0 && colour[3] != 0)
                        any_alpha = true;
                    break;
                }
                default:
                    return fail(fmt::format("unsupported {} bit count {}", what, header.bit_count));
            }
            std::copy(colour.begin(), colour.end(), dst);
        }
    }
    return any_alpha;
}

tl::expected<DecodedRgbaImage, SourceImageError> allocate_image(std::int64_t width, std::int64_t height,
                                                                std::string_view what) {
    if (width <= 0 || height <= 0)
        return fail(fmt::format("{} has no pixels", what));
    if (width > kMaxSourceImageDimension || height > kMaxSourceImageDimension) {
        return fail(fmt::format("{} of {}x{} pixels exceeds the largest image size", what, width, height));
    }
    DecodedRgbaImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    return image;
}

bool is_run_length(const DibHeader& header) {
    return (header.bit_count == 8 && header.compression == kBiRle8) ||
           (header.bit_count == 4 && header.compression == kBiRle4);
}

bool supported_dib_format(const DibHeader& header) {
    switch (header.bit_count) {
        case 1:
        case 4:
        case 8:
        case 24:
            return header.compression == kBiRgb;
        case 16:
        case 32:
            return header.compression == kBiRgb || header.compression == kBiBitFields;
        default:
            return false;
    }
}

// Decodes RLE8 or RLE4 data (rows bottom-up) into `out`, already sized. Pixels the data skips with an end of line,
// a delta or an early end of bitmap keep palette entry 0, as other readers draw them. Writers encode each row's
// padding too, so pixels past the right edge are dropped; pixels above the top row are an error.
tl::expected<void, SourceImageError> decode_bmp_run_lengths(const DibHeader& header, const std::vector<Rgba>& palette,
                                                            std::span<const std::uint8_t> data, DecodedRgbaImage& out) {
    const auto colour_of = [&](std::uint32_t index) {
        return index < palette.size() ? palette[index] : Rgba{0, 0, 0, 255};
    };
    const Rgba background = colour_of(0);
    for (std::size_t i = 0; i < out.pixels.size(); i += 4)
        std::copy(background.begin(), background.end(), out.pixels.begin() + static_cast<std::ptrdiff_t>(i));
    const bool four = header.bit_count == 4;
    const auto past_image = [] { return fail("BMP run-length data runs past its image"); };
    std::uint64_t x = 0;
    std::uint32_t row = 0;  // counted from the bottom
    const auto put = [&](std::uint32_t index) {
        if (x < out.width) {
            const Rgba colour = colour_of(index);
            const std::size_t at = (static_cast<std::size_t>(out.height - 1 - row) * out.width + x) * 4;
            std::copy(colour.begin(), colour.end(), out.pixels.begin() + static_cast<std::ptrdiff_t>(at));
        }
        ++x;
    };
    SourceImageByteReader reader(data);
    for (;;) {
        const auto count = reader.u8(), value = reader.u8();
        if (!count || !value) {
            // Data that stops once every row is complete only lacks its end-of-bitmap marker.
            if (row >= out.height)
                return {};
            return fail("BMP run-length data is truncated");
        }
        if (*count > 0) {
            if (row >= out.height)
                return past_image();
            // Only the pixels inside the row are drawn: two bytes may not buy 255 steps past its end.
            const std::uint64_t drawn = x < out.width ? std::min<std::uint64_t>(*count, out.width - x) : 0;
            for (std::uint32_t i = 0; i < drawn; ++i)
                put(four ? (i % 2 == 0 ? *value >> 4 : *value & 0x0F) : *value);
            x += *count - drawn;
            continue;
        }
        switch (*value) {
            case 0:  // end of line
                if (row >= out.height)
                    return past_image();
                x = 0;
                ++row;
                break;
            case 1:  // end of bitmap
                return {};
            case 2: {  // delta: move right and up
                const auto dx = reader.u8(), dy = reader.u8();
                if (!dx || !dy)
                    return fail("BMP run-length data is truncated");
                if (*dy > out.height - row)
                    return past_image();
                x += *dx;
                row += *dy;
                break;
            }
            default: {  // absolute run of `value` indices, padded to a 16-bit boundary
                const std::uint32_t n = *value;
                const std::size_t stored = four ? (n + 1) / 2 : n;
                const auto indices = reader.take(stored + stored % 2);
                if (!indices)
                    return fail("BMP run-length data is truncated");
                if (row >= out.height)
                    return past_image();
                for (std::uint32_t i = 0; i < n; ++i) {
                    const std::uint8_t byte = (*indices)[four ? i / 2 : i];
                    put(four ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
                }
                break;
            }
        }
    }
}

}  // namespace

tl::expected<DecodedRgbaImage, SourceImageError> decode_bmp_image(std::span<const std::uint8_t> bytes) {
    SourceImageByteReader reader(bytes);
    const auto magic = reader.u16();
    if (!magic || *magic != 0x4D42)
        return fail("BMP file does not start with BM");
    const auto file_size = reader.u32(), reserved = reader.u32(), data_offset = reader.u32();
    if (!file_size || !reserved || !data_offset)
        return fail("BMP file header is truncated");
    auto header = read_dib_header(reader, "BMP");
    if (!header)
        return tl::unexpected(header.error());
    const bool run_length = is_run_length(*header);
    if (!run_length && !supported_dib_format(*header)) {
        return fail(fmt::format("unsupported BMP format: {} bits per pixel, compression {}", header->bit_count,
                                header->compression));
    }
    auto palette = read_palette(reader, *header, "BMP");
    if (!palette)
        return tl::unexpected(palette.error());
    const bool top_down = header->height < 0;
    auto image = allocate_image(header->width, top_down ? -header->height : header->height, "BMP image");
    if (!image)
        return image;
    if (*data_offset > bytes.size())
        return fail("BMP pixel data is truncated");
    const auto data = bytes.subspan(*data_offset);
    if (run_length) {
        if (top_down)
            return fail("BMP with run-length compression cannot be stored top-down");
        image->pixels.resize(static_cast<std::size_t>(image->width) * image->height * 4);
        if (auto decoded = decode_bmp_run_lengths(*header, *palette, data, *image); !decoded)
            return tl::unexpected(decoded.error());
        return image;
    }
    if (dib_row_stride(image->width, header->bit_count) * image->height > data.size()) {
        return fail("BMP pixel data is truncated");
    }
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height * 4);
    const auto any_alpha =
        decode_dib_rows(*header, *palette, data, image->width, image->height, top_down, *image, "BMP");
    if (!any_alpha)
        return tl::unexpected(any_alpha.error());
    // 32-bit files whose alpha bytes are all zero leave them unused: the picture is opaque.
    if (header->bit_count == 32 && !*any_alpha) {
        for (std::size_t i = 3; i < image->pixels.size(); i += 4)
            image->pixels[i] = 255;
    }
    return image;
}

std::optional<ImageSize> read_icon_bitmap_size(std::span<const std::uint8_t> bytes) {
    SourceImageByteReader reader(bytes);
    const auto size = reader.u32();
    const auto width = reader.i32(), height = reader.i32();
    if (!size || *size < 40 || !width || !height || *width <= 0 || *height < 2)
        return std::nullopt;
    return ImageSize{static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height / 2)};
}

tl::expected<DecodedRgbaImage, SourceImageError> decode_icon_bitmap_image(std::span<const std::uint8_t> bytes) {
    SourceImageByteReader reader(bytes);
    auto header = read_dib_header(reader, "cursor bitmap");
    if (!header)
        return tl::unexpected(header.error());
    if (header->core)
        return fail("unsupported cursor bitmap header size 12");
    if (!supported_dib_format(*header)) {
        return fail(fmt::format("unsupported cursor bitmap format: {} bits per pixel, compression {}",
                                header->bit_count, header->compression));
    }
    auto palette = read_palette(reader, *header, "cursor bitmap");
    if (!palette)
        return tl::unexpected(palette.error());
    auto image = allocate_image(header->width, header->height / 2, "cursor bitmap");
    if (!image)
        return image;
    const std::uint64_t colour_bytes = dib_row_stride(image->width, header->bit_count) * image->height;
    const std::uint64_t mask_stride = dib_row_stride(image->width, 1);
    if (colour_bytes + mask_stride * image->height > reader.remaining()) {
        return fail("cursor bitmap pixel data is truncated");
    }
    const auto colour = *reader.take(static_cast<std::size_t>(colour_bytes));
    const auto mask = *reader.take(static_cast<std::size_t>(mask_stride * image->height));
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height * 4);
    const auto any_alpha =
        decode_dib_rows(*header, *palette, colour, image->width, image->height, false, *image, "cursor bitmap");
    if (!any_alpha)
        return tl::unexpected(any_alpha.error());
    if (header->bit_count == 32 && *any_alpha)
        return image;
    for (std::uint32_t row = 0; row < image->height; ++row) {
        const std::uint8_t* bits = mask.data() + mask_stride * row;
        const std::uint32_t y = image->height - 1 - row;
        for (std::uint32_t x = 0; x < image->width; ++x) {
            const bool transparent = (bits[x / 8] >> (7 - x % 8)) & 1;
            image->pixels[(static_cast<std::size_t>(y) * image->width + x) * 4 + 3] = transparent ? 0 : 255;
        }
    }
    return image;
}

// --- TGA -----------------------------------------------------------------------------------------------------

namespace {

// Reads one stored pixel of `size` bytes (1 to 4) as RGBA. The stored alpha (the top bit of a 16-bit pixel, the
// fourth byte of a 32-bit one, the second byte of a grey one) counts only where the header declares alpha bits.
Rgba tga_pixel(const std::uint8_t* p, std::size_t size, bool grey, bool alpha) {
    if (grey)
        return size == 2 ? Rgba{p[0], p[0], p[0], alpha ? p[1] : std::uint8_t{255}} : Rgba{p[0], p[0], p[0], 255};
    switch (size) {
        case 2: {
            const std::uint32_t v = p[0] | (p[1] << 8);
            const auto five = [](std::uint32_t c) { return scale_channel(c & 31, 31); };
            const std::uint8_t a = !alpha || (v & 0x8000) ? 255 : 0;
            return {five(v >> 10), five(v >> 5), five(v), a};
        }
        case 3:
            return {p[2], p[1], p[0], 255};
        case 4:
            return {p[2], p[1], p[0], alpha ? p[3] : std::uint8_t{255}};
        default:
            return {p[0], p[0], p[0], 255};
    }
}

}  // namespace

tl::expected<DecodedRgbaImage, SourceImageError> decode_tga_image(std::span<const std::uint8_t> bytes) {
    SourceImageByteReader reader(bytes);
    const auto id_length = reader.u8(), map_type = reader.u8(), image_type = reader.u8();
    const auto map_first = reader.u16(), map_length = reader.u16();
    const auto map_bits = reader.u8();
    const auto x_origin = reader.u16(), y_origin = reader.u16(), width = reader.u16(), height = reader.u16();
    const auto bits = reader.u8(), descriptor = reader.u8();
    if (!id_length || !map_type || !image_type || !map_first || !map_length || !map_bits || !x_origin || !y_origin ||
        !width || !height || !bits || !descriptor) {
        return fail("TGA header is truncated");
    }
    const std::uint8_t base_type = *image_type & 7;
    const bool rle = *image_type & 8;
    if (base_type < 1 || base_type > 3 || *image_type > 11 || *map_type > 1) {
        return fail(fmt::format("unsupported TGA image type {}", *image_type));
    }
    const bool mapped = base_type == 1, grey = base_type == 3;
    if (mapped && *map_type != 1)
        return fail("colour-mapped TGA image has no colour map");
    const bool bits_ok = mapped ? (*bits == 8 || *bits == 16)
                         : grey ? (*bits == 8 || *bits == 16)
                                : (*bits == 15 || *bits == 16 || *bits == 24 || *bits == 32);
    if (!bits_ok)
        return fail(fmt::format("unsupported TGA pixel size {}", *bits));
    if (!reader.skip(*id_length))
        return fail("TGA image identifier is truncated");
    const bool declares_alpha = (*descriptor & 0x0F) != 0;

    std::vector<Rgba> colour_map;
    if (*map_type == 1) {
        if (*map_bits != 15 && *map_bits != 16 && *map_bits != 24 && *map_bits != 32) {
            return fail(fmt::format("unsupported TGA colour map entry size {}", *map_bits));
        }
        const std::size_t entry_size = (*map_bits + 7) / 8;
        const auto entries = reader.take(entry_size * *map_length);
        if (!entries)
            return fail("TGA colour map is truncated");
        if (mapped) {
            colour_map.resize(*map_length);
            for (std::size_t i = 0; i < colour_map.size(); ++i) {
                colour_map[i] =
                    tga_pixel(entries->data() + i * entry_size, entry_size, false, declares_alpha && *map_bits != 15);
            }
        }
    }

    auto image = allocate_image(*width, *height, "TGA image");
    if (!image)
        return image;
    const std::size_t pixel_size = (*bits + 7) / 8;
    const std::uint64_t pixel_count = static_cast<std::uint64_t>(image->width) * image->height;
    // The fewest bytes that can hold every pixel: raw data, or full run-length packets of 128 pixels.
    const std::uint64_t least = rle ? (pixel_count + 127) / 128 * (1 + pixel_size) : pixel_count * pixel_size;
    if (least > reader.remaining())
        return fail("TGA pixel data is truncated");

    const auto to_rgba = [&](const std::uint8_t* p) -> tl::expected<Rgba, SourceImageError> {
        if (!mapped)
            return tga_pixel(p, pixel_size, grey, declares_alpha && *bits != 15);
        const std::uint32_t index = pixel_size == 2 ? (p[0] | (p[1] << 8)) : p[0];
        if (index < *map_first || index - *map_first >= colour_map.size()) {
            return fail(fmt::format("TGA colour index {} is outside its colour map", index));
        }
        return colour_map[index - *map_first];
    };

    // Stored pixels go straight to their place in the image: no second full-size buffer.
    const bool top_down = *descriptor & 0x20, right_to_left = *descriptor & 0x10;
    image->pixels.resize(static_cast<std::size_t>(pixel_count) * 4);
    std::size_t filled = 0;
    const auto put = [&](const Rgba& colour) {
        const auto row = static_cast<std::uint32_t>(filled / image->width);
        const auto column = static_cast<std::uint32_t>(filled % image->width);
        const std::uint32_t y = top_down ? row : image->height - 1 - row;
        const std::uint32_t x = right_to_left ? image->width - 1 - column : column;
        std::copy(colour.begin(), colour.end(),
                  image->pixels.begin() + (static_cast<std::ptrdiff_t>(y) * image->width + x) * 4);
        ++filled;
    };
    while (filled < pixel_count) {
        std::size_t run = 1;
        bool repeat = false;
        if (rle) {
            const auto packet = reader.u8();
            if (!packet)
                return fail("TGA pixel data is truncated");
            run = (*packet & 0x7F) + 1u;
            repeat = *packet & 0x80;
            if (run > pixel_count - filled)
                return fail("TGA run-length packet runs past the image");
        }
        const auto first = reader.take(pixel_size);
        if (!first)
            return fail("TGA pixel data is truncated");
        auto colour = to_rgba(first->data());
        if (!colour)
            return tl::unexpected(colour.error());
        put(*colour);
        for (std::size_t i = 1; i < run; ++i) {
            if (!repeat) {
                const auto next = reader.take(pixel_size);
                if (!next)
                    return fail("TGA pixel data is truncated");
                colour = to_rgba(next->data());
                if (!colour)
                    return tl::unexpected(colour.error());
            }
            put(*colour);
        }
    }
    return image;
}

}  // namespace kelvane_game_assets::texture
