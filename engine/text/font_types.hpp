// How text asks for a font: a family (named, or the generic sans-serif), a size, a weight and a slant, and the
// failures of reading fonts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The generic families text may ask for instead of a name. The sans-serif family is bound to an installed face
// ("Arial", else "Liberation Sans", else the platform's default sans-serif face) unless a program binds it.
enum class GenericFamily : std::uint8_t { SansSerif = 1 };

// A named family ("Comic Neue") or a generic one. Names compare without regard to ASCII case.
struct FontFamily {
    std::string name;  // empty for the generic family
    GenericFamily generic = GenericFamily::SansSerif;

    static FontFamily named(std::string family) { return FontFamily{std::move(family), GenericFamily::SansSerif}; }
    static FontFamily sans_serif() { return FontFamily{}; }
    bool is_generic() const { return name.empty(); }

    friend bool operator==(const FontFamily&, const FontFamily&) = default;
};

// Text is drawn in one of two weights, as in CSS numbers.
enum class FontWeight : std::uint16_t { Normal = 400, Bold = 700 };

// Faces are numbered in the order the font collection first loaded them.
using FaceId = std::uint32_t;

// The largest font size text may use, in physical pixels; larger sizes are refused before any glyph is drawn.
inline constexpr float kMaxFontSize = 1024.0f;

enum class FontError {
    UnreadableFont,  // the bytes are not a font file FreeType can read
    FontTooLarge,    // a font file beyond kMaxFontFileBytes
    FamilyNotFound,  // no registered or installed face has this family name
    NoFontLibrary,   // FreeType could not be initialised
};

std::string_view to_string(FontError error);

// Installed font files larger than this are not read.
inline constexpr std::uint64_t kMaxFontFileBytes = 64ull * 1024 * 1024;

// True when two family names are the same name, ASCII letters compared without case.
bool same_family_name(std::string_view a, std::string_view b);

}  // namespace engine
