#include "engine/text/font_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <hb-ot.h>
#include <hb.h>

namespace engine {

namespace {

FT_Face open_face(FT_Library library, const std::vector<std::uint8_t>& bytes, FT_Long index) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index, &face) != 0)
        return nullptr;
    return face;
}

}  // namespace

tl::expected<std::uint32_t, FontError> FontFace::face_count(FT_LibraryRec_* library,
                                                            const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > kMaxFontFileBytes)
        return tl::unexpected(FontError::FontTooLarge);
    FT_Face face = open_face(library, bytes, -1);
    if (!face)
        return tl::unexpected(FontError::UnreadableFont);
    auto count = static_cast<std::uint32_t>(face->num_faces);
    FT_Done_Face(face);
    return count;
}

tl::expected<std::unique_ptr<FontFace>, FontError> FontFace::load(
    FT_LibraryRec_* library, std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::uint32_t index, FaceId id) {
    if (bytes->size() > kMaxFontFileBytes)
        return tl::unexpected(FontError::FontTooLarge);
    FT_Face ft = open_face(library, *bytes, static_cast<FT_Long>(index));
    if (!ft)
        return tl::unexpected(FontError::UnreadableFont);
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
        FT_Done_Face(ft);
        return tl::unexpected(FontError::UnreadableFont);
    }

    std::unique_ptr<FontFace> face(new FontFace());
    face->id_ = id;
    face->bytes_ = std::move(bytes);
    face->ft_face_ = ft;
    face->family_ = ft->family_name ? ft->family_name : "";
    face->italic_ = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    bool bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWeightClass != 0)
        bold = os2->usWeightClass >= 600;
    face->weight_ = bold ? FontWeight::Bold : FontWeight::Normal;

    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>(face->bytes_->data()), static_cast<unsigned>(face->bytes_->size()),
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hb_face = hb_face_create(blob, index);
    hb_blob_destroy(blob);
    face->hb_font_ = hb_font_create(hb_face);
    hb_face_destroy(hb_face);
    hb_ot_font_set_funcs(face->hb_font_);
    return face;
}

FontFace::~FontFace() {
    if (hb_font_)
        hb_font_destroy(hb_font_);
    if (ft_face_)
        FT_Done_Face(ft_face_);
}

bool FontFace::has_char(char32_t c) const {
    return FT_Get_Char_Index(ft_face_, static_cast<FT_ULong>(c)) != 0;
}

FaceMetrics FontFace::metrics(float size_px) const {
    const float scale = size_px / static_cast<float>(ft_face_->units_per_EM);
    FaceMetrics m;
    m.ascent = static_cast<float>(ft_face_->ascender) * scale;
    m.descent = -static_cast<float>(ft_face_->descender) * scale;
    const float height = static_cast<float>(ft_face_->height) * scale;
    m.line_gap = std::max(0.0f, height - m.ascent - m.descent);
    // FreeType gives the centre of the underline; a stroke of at least one pixel stays visible.
    m.underline_thickness = std::max(1.0f, static_cast<float>(ft_face_->underline_thickness) * scale);
    m.underline_offset = -static_cast<float>(ft_face_->underline_position) * scale - m.underline_thickness * 0.5f;
    return m;
}

}  // namespace engine
