// The fonts text can use: faces added from memory (the embedded "Comic Neue" among them) and faces installed on
// the machine, found through fontconfig. Text asks by family, weight and slant; the collection answers with the
// closest face, falling back to the sans-serif family, and for a character its face lacks, with a face that has
// it. A resource of the main world (see TextPlugin).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tl/expected.hpp>

#include "engine/text/font_face.hpp"
#include "engine/text/font_types.hpp"

namespace engine {

// The "Comic Neue" face carried in the program, embedded at build time from the installed package.
std::span<const std::uint8_t> embedded_comic_neue();

struct FontCollectionOptions {
    // Whether installed fonts are looked up through fontconfig; without them only added faces (and the embedded
    // one) serve.
    bool installed_fonts = true;
};

class FontCollection {
public:
    // Starts FreeType and adds the embedded face. Installed fonts are looked up on first need.
    explicit FontCollection(FontCollectionOptions options = {});
    ~FontCollection();
    FontCollection(FontCollection&&) noexcept;
    FontCollection& operator=(FontCollection&&) noexcept;

    // Adds every face of an in-memory font file under the family names the faces declare; the bytes are kept.
    tl::expected<std::vector<FaceId>, FontError> add_font(std::vector<std::uint8_t> bytes);

    // Whether a face of this family was added or is installed. An installed alias for another family does not
    // count.
    bool has_family(std::string_view name);

    // Makes a generic family use the faces of a named one; FamilyNotFound when `family` is unknown, and the
    // binding then stays as it was.
    tl::expected<void, FontError> bind_generic(GenericFamily generic, std::string_view family);
    // The family the generic one is bound to, binding the default ("Arial", "Liberation Sans", the platform's
    // sans-serif face) on first use.
    std::string generic_family_name(GenericFamily generic);

    // The face for this request: an exact weight and slant of the family when one exists (added faces before
    // installed ones), else its closest face, else the sans-serif family's. A named family that is nowhere to be
    // found is logged once. Never fails: the embedded face is the last resort.
    FaceId resolve(const FontFamily& family, FontWeight weight, bool italic);

    // A face that has character `c`, for text whose own face lacks it: a face already serving as a fallback, then
    // an added face, then the installed face fontconfig matches on the character (outline faces preferred, near
    // the weight and slant asked). None when no face has it. Fontconfig's answers are remembered; after
    // kMaxFallbackQueries of them only loaded faces are asked.
    std::optional<FaceId> fallback_face(char32_t c, FontWeight weight, bool italic);
    static constexpr std::size_t kMaxFallbackQueries = 4096;

    // A face handed out by `add_font`, `resolve` or `fallback_face`.
    const FontFace& face(FaceId id) const { return *faces_[id]; }
    std::size_t face_count() const { return faces_.size(); }

    // The FreeType library the faces belong to, for rasterising.
    FT_LibraryRec_* library() const { return library_; }

private:
    struct Installed;
    // Lower-cased family, weight, slant, and whether only an exact weight and slant would do.
    using InstalledKey = std::tuple<std::string, FontWeight, bool, bool>;
    struct SansBinding {
        enum class Kind { Named, Platform, Embedded };
        Kind kind = Kind::Embedded;
        std::string family;
    };

    std::optional<FaceId> added_face(std::string_view family, FontWeight weight, bool italic, bool exact) const;
    std::optional<FaceId> installed_face(std::string_view family, FontWeight weight, bool italic, bool exact,
                                         bool any_family);
    // Exact faces first (added, then installed), then the closest ones.
    std::optional<FaceId> family_face(std::string_view family, FontWeight weight, bool italic);
    std::optional<FaceId> load_file(const std::string& path, std::uint32_t index);
    FaceId sans_serif_face(FontWeight weight, bool italic);
    void bind_default_sans_serif();
    Installed* installed();

    FontCollectionOptions options_;
    FT_LibraryRec_* library_ = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces_;
    // Lower-cased family name -> faces added from memory.
    std::map<std::string, std::vector<FaceId>> added_;
    // Installed lookups already made, found or not.
    std::map<InstalledKey, std::optional<FaceId>> installed_cache_;
    std::map<std::pair<std::string, std::uint32_t>, FaceId> loaded_files_;
    std::unique_ptr<Installed> installed_;
    bool installed_tried_ = false;
    std::optional<SansBinding> sans_;
    FaceId embedded_face_ = 0;
    std::set<std::string> warned_families_;
    // Character, weight, slant -> the fallback face fontconfig gave, or none.
    std::map<std::tuple<char32_t, FontWeight, bool>, std::optional<FaceId>> fallback_cache_;
    // Faces found as fallbacks, in the order found; asked before fontconfig.
    std::vector<FaceId> fallback_faces_;
    bool warned_fallback_queries_ = false;
};

}  // namespace engine
