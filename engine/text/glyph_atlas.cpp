#include "engine/text/glyph_atlas.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Empty pixels kept around each glyph so that filtering never picks up a neighbour.
constexpr std::uint32_t kPadding = 1;

// Atlas pixels per known glyph at most: a glyph with its padding takes at least 3x3 pixels, but blanks and glyphs
// that cannot be drawn take none, and would otherwise grow the map without end.
constexpr std::size_t kPixelsPerGlyph = 64;

}  // namespace

std::string_view to_string(AtlasError error) {
    switch (error) {
        case AtlasError::RasterizeFailed:
            return "the glyph could not be rasterised";
        case AtlasError::GlyphTooLarge:
            return "the glyph is larger than an atlas page";
        case AtlasError::AtlasFull:
            return "the glyph atlas is full";
        case AtlasError::UnknownFace:
            return "the face is not in the font collection";
    }
    return "unknown atlas error";
}

SubpixelPosition split_subpixel(float x) {
    // A pen nowhere (a position that is not a number) draws at the origin, with no conversion of a NaN to a step.
    if (!std::isfinite(x))
        return {};
    const float steps = std::round(x * static_cast<float>(kSubpixelSteps));
    const float whole = std::floor(steps / static_cast<float>(kSubpixelSteps));
    return SubpixelPosition{whole, static_cast<std::uint32_t>(steps - whole * static_cast<float>(kSubpixelSteps))};
}

GlyphAtlas::GlyphAtlas(std::uint32_t page_size, std::uint32_t max_pages)
    : page_size_(std::max<std::uint32_t>(page_size, 16)),
      max_pages_(std::max<std::uint32_t>(max_pages, 1)),
      max_glyphs_(std::size_t{max_pages_} * page_size_ * page_size_ / kPixelsPerGlyph) {}

void GlyphAtlas::reset() {
    glyphs_.clear();
    for (AtlasPage& page : pages_) {
        std::fill(page.pixels.begin(), page.pixels.end(), std::uint8_t{0});
        ++page.version;
    }
    for (PagePacking& packing : packing_)
        packing = PagePacking{};
    ++generation_;
}

void GlyphAtlas::add_page() {
    AtlasPage page;
    page.size = page_size_;
    page.pixels.assign(std::size_t{page_size_} * page_size_, 0);
    pages_.push_back(std::move(page));
    packing_.emplace_back();
}

tl::expected<glm::uvec2, AtlasError> GlyphAtlas::place(std::uint32_t width, std::uint32_t height, std::uint32_t& page) {
    if (width > page_size_ || height > page_size_)
        return tl::unexpected(AtlasError::GlyphTooLarge);
    for (std::uint32_t p = 0;; ++p) {
        if (p == pages_.size()) {
            if (pages_.size() >= max_pages_)
                return tl::unexpected(AtlasError::AtlasFull);
            add_page();
        }
        PagePacking& packing = packing_[p];
        // The lowest shelf that is tall enough and has room; it wastes the least height.
        Shelf* best = nullptr;
        for (Shelf& shelf : packing.shelves) {
            if (shelf.height >= height && page_size_ - shelf.next_x >= width && (!best || shelf.height < best->height))
                best = &shelf;
        }
        if (!best && page_size_ - packing.next_y >= height) {
            packing.shelves.push_back(Shelf{packing.next_y, height, 0});
            packing.next_y += height;
            best = &packing.shelves.back();
        }
        if (best) {
            glm::uvec2 origin(best->next_x, best->y);
            best->next_x += width;
            page = p;
            return origin;
        }
    }
}

tl::expected<AtlasGlyph, AtlasError> GlyphAtlas::glyph(const FontCollection& fonts, FaceId face_id,
                                                       std::uint32_t glyph_id, float font_size,
                                                       std::uint32_t subpixel) {
    if (face_id >= fonts.face_count())
        return tl::unexpected(AtlasError::UnknownFace);
    if (!std::isfinite(font_size) || font_size <= 0.0f || font_size > kMaxFontSize)
        return tl::unexpected(AtlasError::RasterizeFailed);
    const GlyphKey key{face_id, glyph_id, static_cast<std::uint32_t>(std::lround(font_size * 64.0f)),
                       subpixel % kSubpixelSteps};
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    if (glyphs_.size() >= max_glyphs_)
        return tl::unexpected(AtlasError::AtlasFull);

    auto rasterize = [&]() -> tl::expected<AtlasGlyph, AtlasError> {
        FT_Face face = fonts.face(face_id).ft_face();
        if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(key.size_64), 72, 72) != 0 ||
            FT_Load_Glyph(face, glyph_id, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0)
            return tl::unexpected(AtlasError::RasterizeFailed);
        // Light hinting only moves points vertically, so the hinted outline can be shifted right by the sub-pixel
        // step (in 1/64 pixel) without undoing it.
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Translate(&face->glyph->outline, static_cast<FT_Pos>(key.subpixel * 64 / kSubpixelSteps), 0);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return tl::unexpected(AtlasError::RasterizeFailed);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        AtlasGlyph out;
        out.offset = glm::ivec2(face->glyph->bitmap_left, -face->glyph->bitmap_top);
        if (bitmap.width == 0 || bitmap.rows == 0)
            return out;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
            return tl::unexpected(AtlasError::RasterizeFailed);

        std::uint32_t page = 0;
        auto origin = place(bitmap.width + 2 * kPadding, bitmap.rows + 2 * kPadding, page);
        if (!origin)
            return tl::unexpected(origin.error());
        out.page = page;
        out.origin = *origin + glm::uvec2(kPadding);
        out.size = glm::uvec2(bitmap.width, bitmap.rows);
        AtlasPage& target = pages_[page];
        for (std::uint32_t y = 0; y < bitmap.rows; ++y) {
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::uint8_t* dst = target.pixels.data() + std::size_t{out.origin.y + y} * page_size_ + out.origin.x;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                std::memcpy(dst, row, bitmap.width);
            } else {
                for (std::uint32_t x = 0; x < bitmap.width; ++x)
                    dst[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            }
        }
        ++target.version;
        return out;
    };
    auto result = rasterize();
    if (result || result.error() != AtlasError::AtlasFull)
        glyphs_.emplace(key, result);
    return result;
}

}  // namespace engine
