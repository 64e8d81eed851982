// The glyph atlas: glyphs rasterised by FreeType into square R8 coverage pages, packed in shelves, each glyph drawn
// once per face, size and horizontal sub-pixel offset and then reused. The renderer uploads a page again when its
// version changes. A full atlas is not evicted from glyph by glyph: its owner resets it, which empties every page and
// raises the generation, and text placed under an older generation places its glyphs again.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <tl/expected.hpp>

#include "engine/text/font_collection.hpp"

namespace engine {

// Glyphs are drawn at this many horizontal offsets within a pixel, so a line keeps its shaped advances instead of
// snapping every glyph to a whole pixel (which closes the gap in "rn" at small sizes).
inline constexpr std::uint32_t kSubpixelSteps = 4;

// A pen position split into the whole pixel a glyph's bitmap is placed from and the sub-pixel step (of
// kSubpixelSteps) the glyph is drawn at; the nearest step wins.
struct SubpixelPosition {
    float whole = 0.0f;
    std::uint32_t step = 0;
};
SubpixelPosition split_subpixel(float x);

// A glyph at one size and sub-pixel step; sizes are kept in 1/64 pixel so nearby float sizes share glyphs.
struct GlyphKey {
    FaceId face = 0;
    std::uint32_t glyph_id = 0;
    std::uint32_t size_64 = 0;
    std::uint32_t subpixel = 0;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const noexcept {
        std::uint64_t h = (std::uint64_t{k.face} << 48) ^ (std::uint64_t{k.size_64} << 24) ^
                          (std::uint64_t{k.subpixel} << 20) ^ k.glyph_id;
        return std::hash<std::uint64_t>{}(h * 0x9E3779B97F4A7C15ull);
    }
};

// Where a glyph's bitmap lies: its page, its pixel rectangle there, and the offset of the bitmap's top-left
// corner from the pen position (x right, y down). An empty glyph (a space) has a zero size and no page area.
struct AtlasGlyph {
    std::uint32_t page = 0;
    glm::uvec2 origin{0};
    glm::uvec2 size{0};
    glm::ivec2 offset{0};
};

struct AtlasPage {
    std::uint32_t size = 0;
    // size x size coverage values, row-major.
    std::vector<std::uint8_t> pixels;
    // Raised whenever a glyph is added, so the renderer uploads only pages that changed.
    std::uint64_t version = 0;
};

enum class AtlasError {
    RasterizeFailed,  // FreeType could not load or render the glyph
    GlyphTooLarge,    // the bitmap does not fit a page
    AtlasFull,        // every page allowed is full
    UnknownFace,
};

std::string_view to_string(AtlasError error);

class GlyphAtlas {
public:
    static constexpr std::uint32_t kDefaultPageSize = 1024;
    static constexpr std::uint32_t kDefaultMaxPages = 8;

    explicit GlyphAtlas(std::uint32_t page_size = kDefaultPageSize, std::uint32_t max_pages = kDefaultMaxPages);

    // The glyph's place in the atlas, rasterising and packing it on first use, drawn `subpixel` steps of
    // 1/kSubpixelSteps pixel to the right of the pen (taken modulo kSubpixelSteps). A glyph that cannot be drawn at
    // all is remembered, so it costs nothing on later frames; AtlasFull is not, since a reset makes room. The atlas
    // also answers AtlasFull once it knows max_glyphs() glyphs, which bounds the map however many sizes are asked.
    tl::expected<AtlasGlyph, AtlasError> glyph(const FontCollection& fonts, FaceId face, std::uint32_t glyph_id,
                                               float font_size, std::uint32_t subpixel = 0);

    // Forgets every glyph and empties every page (raising each page's version, so the renderer uploads it again) and
    // raises the generation: places handed out before are no longer valid.
    void reset();

    const std::vector<AtlasPage>& pages() const { return pages_; }
    std::uint32_t page_size() const { return page_size_; }
    std::size_t glyph_count() const { return glyphs_.size(); }
    std::size_t max_glyphs() const { return max_glyphs_; }
    // Raised by every reset; a text layout records the generation its glyphs were placed under.
    std::uint64_t generation() const { return generation_; }

private:
    struct Shelf {
        std::uint32_t y = 0;
        std::uint32_t height = 0;
        std::uint32_t next_x = 0;
    };
    struct PagePacking {
        std::vector<Shelf> shelves;
        std::uint32_t next_y = 0;
    };

    tl::expected<glm::uvec2, AtlasError> place(std::uint32_t width, std::uint32_t height, std::uint32_t& page);
    void add_page();

    std::uint32_t page_size_;
    std::uint32_t max_pages_;
    std::size_t max_glyphs_;
    std::uint64_t generation_ = 0;
    std::vector<AtlasPage> pages_;
    std::vector<PagePacking> packing_;
    std::unordered_map<GlyphKey, tl::expected<AtlasGlyph, AtlasError>, GlyphKeyHash> glyphs_;
};

}  // namespace engine
