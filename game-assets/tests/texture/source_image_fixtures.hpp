// Image files built for the decoder tests: DDS, cursor, BMP and TGA bytes written field by field, PNG and JPEG
// (RGB, CMYK and YCCK) files written by libpng, libjpeg and zlib.
#pragma once

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace source_image_fixtures {

using Bytes = std::vector<std::uint8_t>;

struct ByteWriter {
    Bytes bytes;

    ByteWriter& u8(std::uint32_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    ByteWriter& u16(std::uint32_t v) { return u8(v).u8(v >> 8); }
    ByteWriter& u32(std::uint32_t v) { return u16(v).u16(v >> 16); }
    ByteWriter& append(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// RGBA pixels made of a simple pattern, every alpha value distinct enough to show in a hit mask.
inline Bytes pattern_rgba(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
    Bytes out;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            out.push_back(static_cast<std::uint8_t>(seed + x * 16));
            out.push_back(static_cast<std::uint8_t>(seed + y * 16));
            out.push_back(static_cast<std::uint8_t>(seed ^ 0x5A));
            out.push_back(static_cast<std::uint8_t>((x + y) % 2 == 0 ? 255 : 0));
        }
    }
    return out;
}

// --- DDS -----------------------------------------------------------------------------------------------------

struct DdsFields {
    std::uint32_t flags = 0x1007;  // caps, height, width, pixel format
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t pitch = 0;
    std::uint32_t depth = 0;
    std::uint32_t mip_count = 0;
    std::uint32_t pf_flags = 0x41;  // RGB with alpha
    std::uint32_t four_cc = 0;
    std::uint32_t bit_count = 32;
    std::array<std::uint32_t, 4> masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    std::uint32_t caps2 = 0;
    std::optional<std::array<std::uint32_t, 5>> dx10;
};

inline Bytes dds_file(const DdsFields& f, const Bytes& data) {
    ByteWriter w;
    w.u32(0x20534444).u32(124).u32(f.flags).u32(f.height).u32(f.width).u32(f.pitch).u32(f.depth).u32(f.mip_count);
    for (int i = 0; i < 11; ++i)
        w.u32(0);
    w.u32(32).u32(f.pf_flags).u32(f.four_cc).u32(f.bit_count);
    for (std::uint32_t m : f.masks)
        w.u32(m);
    w.u32(0x1000).u32(f.caps2).u32(0).u32(0).u32(0);
    if (f.dx10) {
        for (std::uint32_t v : *f.dx10)
            w.u32(v);
    }
    return w.append(data).bytes;
}

// A8R8G8B8 bytes (B, G, R, A in memory) of RGBA pixels.
inline Bytes bgra_of(const Bytes& rgba) {
    Bytes out;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        out.insert(out.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    return out;
}

inline Bytes l8_dds(std::uint32_t width, std::uint32_t height, std::uint32_t pitch, const Bytes& data) {
    DdsFields f;
    f.flags = 0x1007 | (pitch != 0 ? 0x8 : 0);
    f.width = width;
    f.height = height;
    f.pitch = pitch;
    f.pf_flags = 0x20000;
    f.bit_count = 8;
    f.masks = {0xFF, 0, 0, 0};
    return dds_file(f, data);
}

inline Bytes argb_dds(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    DdsFields f;
    f.width = width;
    f.height = height;
    return dds_file(f, bgra_of(rgba));
}

// --- Device-independent bitmaps, cursors, BMP ----------------------------------------------------------------

// A 32-bit icon bitmap: info header (height doubled), BGRA rows bottom-up, then the AND mask rows.
inline Bytes icon_bitmap_32(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    ByteWriter w;
    w.u32(40).u32(width).u32(height * 2).u16(1).u16(32).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint32_t y = height - 1 - row;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(y * width + x) * 4];
            w.u8(p[2]).u8(p[1]).u8(p[0]).u8(p[3]);
        }
    }
    const std::uint32_t mask_stride = ((width + 31) / 32) * 4;
    for (std::uint32_t i = 0; i < mask_stride * height; ++i)
        w.u8(0);
    return w.bytes;
}

// A 1-bit icon bitmap with a black and white palette; `mask` marks transparent pixels (row-major from the top).
inline Bytes icon_bitmap_1(std::uint32_t width, std::uint32_t height, const std::vector<bool>& white,
                           const std::vector<bool>& mask) {
    ByteWriter w;
    w.u32(40).u32(width).u32(height * 2).u16(1).u16(1).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
    w.u32(0x00000000).u32(0x00FFFFFF);
    const std::uint32_t stride = ((width + 31) / 32) * 4;
    for (const std::vector<bool>* bits : {&white, &mask}) {
        for (std::uint32_t row = 0; row < height; ++row) {
            const std::uint32_t y = height - 1 - row;
            Bytes line(stride, 0);
            for (std::uint32_t x = 0; x < width; ++x) {
                if ((*bits)[y * width + x])
                    line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
            w.append(line);
        }
    }
    return w.bytes;
}

struct CursorImage {
    std::uint8_t width_byte = 0;
    std::uint8_t height_byte = 0;
    std::uint16_t hotspot_x = 0;
    std::uint16_t hotspot_y = 0;
    Bytes data;
};

inline Bytes cursor_file(const std::vector<CursorImage>& images, std::uint16_t type = 2, std::uint16_t reserved = 0) {
    ByteWriter w;
    w.u16(reserved).u16(type).u16(static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const CursorImage& image : images) {
        w.u8(image.width_byte).u8(image.height_byte).u8(0).u8(0).u16(image.hotspot_x).u16(image.hotspot_y);
        w.u32(static_cast<std::uint32_t>(image.data.size())).u32(offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const CursorImage& image : images)
        w.append(image.data);
    return w.bytes;
}

// A BMP file around an info header and its pixel rows, with the palette or masks between them.
inline Bytes bmp_file(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                      const Bytes& palette_or_masks, const Bytes& rows, std::uint32_t colours_used = 0) {
    ByteWriter w;
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette_or_masks.size());
    w.u16(0x4D42).u32(offset + static_cast<std::uint32_t>(rows.size())).u32(0).u32(offset);
    w.u32(40).u32(static_cast<std::uint32_t>(width)).u32(static_cast<std::uint32_t>(height)).u16(1).u16(bits);
    w.u32(compression).u32(static_cast<std::uint32_t>(rows.size())).u32(2835).u32(2835).u32(colours_used).u32(0);
    return w.append(palette_or_masks).append(rows).bytes;
}

// --- PNG and JPEG through the system libraries ---------------------------------------------------------------

// A PNG whose single IDAT chunk deflates `image_data` (filter bytes and rows) with zlib, for image data that does
// not match its header.
inline Bytes png_with_image_data(std::uint32_t width, std::uint32_t height, std::uint8_t colour_type,
                                 const Bytes& image_data) {
    uLongf size = compressBound(static_cast<uLong>(image_data.size()));
    Bytes deflated(size);
    if (compress2(deflated.data(), &size, image_data.data(), static_cast<uLong>(image_data.size()), 9) != Z_OK)
        throw std::runtime_error("zlib could not deflate the fixture");
    deflated.resize(size);
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto chunk = [&](const char* type, const Bytes& payload) {
        Bytes body(type, type + 4);
        body.insert(body.end(), payload.begin(), payload.end());
        const auto be32 = [&](std::uint32_t v) {
            out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                   static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        };
        be32(static_cast<std::uint32_t>(payload.size()));
        out.insert(out.end(), body.begin(), body.end());
        be32(static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    const Bytes header = {static_cast<std::uint8_t>(width >> 24),
                          static_cast<std::uint8_t>(width >> 16),
                          static_cast<std::uint8_t>(width >> 8),
                          static_cast<std::uint8_t>(width),
                          static_cast<std::uint8_t>(height >> 24),
                          static_cast<std::uint8_t>(height >> 16),
                          static_cast<std::uint8_t>(height >> 8),
                          static_cast<std::uint8_t>(height),
                          8,
                          colour_type,
                          0,
                          0,
                          0};
    chunk("IHDR", header);
    chunk("IDAT", deflated);
    chunk("IEND", {});
    return out;
}

inline Bytes png_file(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error("libpng could not size the fixture");
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error("libpng could not write the fixture");
    }
    out.resize(size);
    return out;
}

// A PNG of any layout written by libpng: `rows` holds the rows as stored (packed low bit depths, big-endian
// 16-bit samples), `palette` RGB triples, `trns` the palette's alpha values or the transparent colour.
struct PngLayout {
    std::uint32_t width = 1, height = 1;
    int bit_depth = 8;
    int colour_type = PNG_COLOR_TYPE_RGBA;
    bool interlaced = false;
    Bytes rows;
    Bytes palette;
    Bytes trns_alpha;
    std::optional<png_color_16> trns_colour;
};

inline Bytes png_file(const PngLayout& layout) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0)
        std::abort();  // the fixture's layout is wrong
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, std::size_t size) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bit_depth, layout.colour_type,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (std::size_t i = 0; i + 2 < layout.palette.size(); i += 3)
        palette.push_back(png_color{layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!layout.trns_alpha.empty() || layout.trns_colour) {
        png_color_16 colour = layout.trns_colour.value_or(png_color_16{});
        png_set_tRNS(png, info, layout.trns_alpha.data(), static_cast<int>(layout.trns_alpha.size()),
                     layout.trns_colour ? &colour : nullptr);
    }
    png_write_info(png, info);
    const std::size_t row_bytes = layout.rows.size() / layout.height;
    std::vector<png_bytep> rows;
    for (std::uint32_t y = 0; y < layout.height; ++y)
        rows.push_back(const_cast<png_bytep>(layout.rows.data() + y * row_bytes));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Samples of `components` channels a pixel in `in_space`, compressed by libjpeg into `out_space`.
struct JpegEncoding {
    int components = 3;
    J_COLOR_SPACE in_space = JCS_RGB;
    J_COLOR_SPACE out_space = JCS_YCbCr;
    int quality = 95;
    bool progressive = false;
};

inline Bytes encoded_jpeg(std::uint32_t width, std::uint32_t height, const Bytes& samples, const JpegEncoding& how) {
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = width;
    compress.image_height = height;
    compress.input_components = how.components;
    compress.in_color_space = how.in_space;
    jpeg_set_defaults(&compress);
    jpeg_set_colorspace(&compress, how.out_space);
    jpeg_set_quality(&compress, how.quality, TRUE);
    if (how.progressive)
        jpeg_simple_progression(&compress);
    jpeg_start_compress(&compress, TRUE);
    const std::size_t row_bytes = std::size_t{width} * static_cast<std::size_t>(how.components);
    while (compress.next_scanline < compress.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[compress.next_scanline * row_bytes]);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&compress);
    std::free(buffer);
    return out;
}

inline Bytes jpeg_file(std::uint32_t width, std::uint32_t height, const Bytes& rgb, bool progressive = false) {
    return encoded_jpeg(width, height, rgb, JpegEncoding{3, JCS_RGB, JCS_YCbCr, 95, progressive});
}

// A four-channel JPEG of stored CMYK samples (inverted inks, as the Adobe marker libjpeg writes says), kept as
// CMYK or transformed to YCCK.
inline Bytes cmyk_jpeg_file(std::uint32_t width, std::uint32_t height, const Bytes& cmyk, bool ycck) {
    return encoded_jpeg(width, height, cmyk, JpegEncoding{4, JCS_CMYK, ycck ? JCS_YCCK : JCS_CMYK, 100, false});
}

}  // namespace source_image_fixtures
