// One loaded face of a font file: its family, weight and slant, its vertical metrics, and the FreeType and
// HarfBuzz objects that shaping and rasterising use. Owned by the font collection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/text/font_types.hpp"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

// Vertical metrics of a face at one size, in pixels: ascent above and descent below the baseline (both positive),
// the extra gap between lines, and where an underline sits (its top, below the baseline) and how thick it is.
struct FaceMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float line_gap = 0.0f;
    float underline_offset = 0.0f;
    float underline_thickness = 0.0f;
};

class FontFace {
public:
    // Reads face `index` of a font file held in `bytes`. Non-scalable (bitmap-only) faces are refused.
    static tl::expected<std::unique_ptr<FontFace>, FontError> load(
        FT_LibraryRec_* library, std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::uint32_t index,
        FaceId id);
    // The number of faces in a font file, or an error when FreeType cannot read it.
    static tl::expected<std::uint32_t, FontError> face_count(FT_LibraryRec_* library,
                                                             const std::vector<std::uint8_t>& bytes);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    FaceId id() const { return id_; }
    // The family name from the font's own name table.
    const std::string& family() const { return family_; }
    FontWeight weight() const { return weight_; }
    bool italic() const { return italic_; }

    FaceMetrics metrics(float size_px) const;
    // Whether the face's character map gives the character a glyph.
    bool has_char(char32_t c) const;

    FT_FaceRec_* ft_face() const { return ft_face_; }
    // Positions come out in 1/64 pixel once the scale is set to size * 64.
    hb_font_t* hb_font() const { return hb_font_; }

private:
    FontFace() = default;

    FaceId id_ = 0;
    std::string family_;
    FontWeight weight_ = FontWeight::Normal;
    bool italic_ = false;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    FT_FaceRec_* ft_face_ = nullptr;
    hb_font_t* hb_font_ = nullptr;
};

}  // namespace engine
