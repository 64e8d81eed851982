#include "engine/text/font_collection.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/ecs/world.hpp"
#include "engine/log/log.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::text";

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const FcChar8* fc_string(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// Reads a whole font file, refusing files beyond the size limit before allocating.
std::optional<std::vector<std::uint8_t>> read_font_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxFontFileBytes)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

}  // namespace

std::string_view to_string(FontError error) {
    switch (error) {
        case FontError::UnreadableFont:
            return "the font file cannot be read";
        case FontError::FontTooLarge:
            return "the font file is too large";
        case FontError::FamilyNotFound:
            return "no font of this family is available";
        case FontError::NoFontLibrary:
            return "the font library could not be started";
    }
    return "unknown font error";
}

bool same_family_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The installed fonts as fontconfig knows them.
struct FontCollection::Installed {
    FcConfig* config = nullptr;

    ~Installed() {
        if (config)
            FcConfigDestroy(config);
    }

    bool has_family(const std::string& family) const {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, fc_string(family));
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(config, pattern, objects);
        bool found = false;
        if (set) {
            // FcFontList ignores blanks as well as case; the family must match the name as written.
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcChar8* value = nullptr;
                for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &value) == FcResultMatch; ++n)
                    if (same_family_name(reinterpret_cast<const char*>(value), family))
                        found = true;
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return found;
    }

    struct Match {
        std::string file;
        std::uint32_t index = 0;
        std::string family;
        bool bold = false;
        bool italic = false;
    };

    // Completes `pattern` with the weight, slant and outline wish, takes it, and returns fontconfig's best match
    // (owned by the caller), or null.
    FcPattern* best_match(FcPattern* pattern, FontWeight weight, bool italic) const {
        FcPatternAddInteger(pattern, FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(config, pattern, &result);
        FcPatternDestroy(pattern);
        return found;
    }

    // The installed face fontconfig matches for a character, near the weight and slant asked; none when the face
    // it offers lacks the character.
    std::optional<Match> match_char(char32_t c, FontWeight weight, bool italic) const {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, static_cast<FcChar32>(c));
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        FcCharSetDestroy(charset);
        FcPatternAddString(pattern, FC_FAMILY, fc_string("sans-serif"));
        // Glyphs are drawn as coverage, so outline faces serve better than colour bitmaps.
        FcPatternAddBool(pattern, FC_COLOR, FcFalse);
        FcPattern* found = best_match(pattern, weight, italic);
        if (!found)
            return std::nullopt;
        std::optional<Match> out;
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, static_cast<FcChar32>(c)) &&
            FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
            Match m;
            m.file = reinterpret_cast<const char*>(file);
            int index = 0;
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            m.index = static_cast<std::uint32_t>(std::max(index, 0) & 0xFFFF);
            out = std::move(m);
        }
        FcPatternDestroy(found);
        return out;
    }

    // The best installed face for the request; `any_family` accepts whatever family fontconfig substitutes.
    std::optional<Match> match(const std::string& family, FontWeight weight, bool italic, bool any_family) const {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, fc_string(family));
        FcPattern* found = best_match(pattern, weight, italic);
        if (!found)
            return std::nullopt;

        std::optional<Match> out;
        FcChar8* file = nullptr;
        FcChar8* name = nullptr;
        bool family_ok = any_family;
        for (int n = 0; FcPatternGetString(found, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            if (same_family_name(reinterpret_cast<const char*>(name), family))
                family_ok = true;
        }
        if (family_ok && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
            Match m;
            m.file = reinterpret_cast<const char*>(file);
            int index = 0, w = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            FcPatternGetInteger(found, FC_WEIGHT, 0, &w);
            FcPatternGetInteger(found, FC_SLANT, 0, &slant);
            if (FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch)
                m.family = reinterpret_cast<const char*>(name);
            m.index = static_cast<std::uint32_t>(std::max(index, 0) & 0xFFFF);
            m.bold = w >= FC_WEIGHT_DEMIBOLD;
            m.italic = slant != FC_SLANT_ROMAN;
            out = std::move(m);
        }
        FcPatternDestroy(found);
        return out;
    }
};

FontCollection::FontCollection(FontCollectionOptions options) : options_(options) {
    if (FT_Init_FreeType(&library_) != 0)
        fatal("the FreeType library starts");
    std::span<const std::uint8_t> embedded = embedded_comic_neue();
    auto faces = add_font(std::vector<std::uint8_t>(embedded.begin(), embedded.end()));
    if (!faces || faces->empty())
        fatal("the embedded Comic Neue face is a readable font");
    embedded_face_ = faces->front();
}

FontCollection::~FontCollection() {
    faces_.clear();
    installed_.reset();
    if (library_)
        FT_Done_FreeType(library_);
}

FontCollection::FontCollection(FontCollection&& other) noexcept {
    *this = std::move(other);
}

FontCollection& FontCollection::operator=(FontCollection&& other) noexcept {
    if (this == &other)
        return *this;
    faces_.clear();
    installed_.reset();
    if (library_)
        FT_Done_FreeType(library_);
    options_ = other.options_;
    library_ = std::exchange(other.library_, nullptr);
    faces_ = std::move(other.faces_);
    added_ = std::move(other.added_);
    installed_cache_ = std::move(other.installed_cache_);
    loaded_files_ = std::move(other.loaded_files_);
    installed_ = std::move(other.installed_);
    installed_tried_ = other.installed_tried_;
    sans_ = std::move(other.sans_);
    embedded_face_ = other.embedded_face_;
    warned_families_ = std::move(other.warned_families_);
    fallback_cache_ = std::move(other.fallback_cache_);
    fallback_faces_ = std::move(other.fallback_faces_);
    warned_fallback_queries_ = other.warned_fallback_queries_;
    return *this;
}

tl::expected<std::vector<FaceId>, FontError> FontCollection::add_font(std::vector<std::uint8_t> bytes) {
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    auto count = FontFace::face_count(library_, *shared);
    if (!count)
        return tl::unexpected(count.error());
    std::vector<FaceId> ids;
    for (std::uint32_t index = 0; index < *count; ++index) {
        auto face = FontFace::load(library_, shared, index, static_cast<FaceId>(faces_.size()));
        if (!face)
            return tl::unexpected(face.error());
        ids.push_back((*face)->id());
        added_[lower_ascii((*face)->family())].push_back((*face)->id());
        faces_.push_back(std::move(*face));
    }
    return ids;
}

FontCollection::Installed* FontCollection::installed() {
    if (installed_tried_)
        return installed_.get();
    installed_tried_ = true;
    if (!options_.installed_fonts)
        return nullptr;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        log::warn(kTarget, "fontconfig could not be loaded; only added fonts are available");
        return nullptr;
    }
    installed_ = std::make_unique<Installed>();
    installed_->config = config;
    return installed_.get();
}

bool FontCollection::has_family(std::string_view name) {
    if (name.empty())
        return false;
    if (added_.contains(lower_ascii(name)))
        return true;
    Installed* fc = installed();
    return fc && fc->has_family(std::string(name));
}

tl::expected<void, FontError> FontCollection::bind_generic(GenericFamily, std::string_view family) {
    if (!has_family(family))
        return tl::unexpected(FontError::FamilyNotFound);
    sans_ = SansBinding{SansBinding::Kind::Named, std::string(family)};
    log::debug(kTarget, "bound the sans-serif family", {{"family", family}});
    return {};
}

void FontCollection::bind_default_sans_serif() {
    if (sans_)
        return;
    for (std::string_view candidate : {"Arial", "Liberation Sans"}) {
        if (has_family(candidate)) {
            sans_ = SansBinding{SansBinding::Kind::Named, std::string(candidate)};
            log::debug(kTarget, "bound the sans-serif family", {{"family", candidate}});
            return;
        }
    }
    if (Installed* fc = installed(); fc && fc->match("sans-serif", FontWeight::Normal, false, true)) {
        sans_ = SansBinding{SansBinding::Kind::Platform, {}};
        log::debug(kTarget, "bound the sans-serif family to the platform default");
        return;
    }
    sans_ = SansBinding{SansBinding::Kind::Embedded, {}};
    log::warn(kTarget, "no installed sans-serif font; using the embedded face");
}

std::string FontCollection::generic_family_name(GenericFamily) {
    bind_default_sans_serif();
    switch (sans_->kind) {
        case SansBinding::Kind::Named:
            return sans_->family;
        case SansBinding::Kind::Platform:
            return face(sans_serif_face(FontWeight::Normal, false)).family();
        case SansBinding::Kind::Embedded:
            break;
    }
    return face(embedded_face_).family();
}

std::optional<FaceId> FontCollection::added_face(std::string_view family, FontWeight weight, bool italic,
                                                 bool exact) const {
    auto it = added_.find(lower_ascii(family));
    if (it == added_.end() || it->second.empty())
        return std::nullopt;
    // Slant matters more than weight; among equals the first added wins.
    auto score = [&](FaceId id) {
        const FontFace& f = *faces_[id];
        return (f.italic() != italic ? 2 : 0) + (f.weight() != weight ? 1 : 0);
    };
    FaceId best = it->second.front();
    for (FaceId id : it->second)
        if (score(id) < score(best))
            best = id;
    if (exact && score(best) != 0)
        return std::nullopt;
    return best;
}

std::optional<FaceId> FontCollection::installed_face(std::string_view family, FontWeight weight, bool italic,
                                                     bool exact, bool any_family) {
    InstalledKey key{lower_ascii(family), weight, italic, exact};
    if (auto it = installed_cache_.find(key); it != installed_cache_.end())
        return it->second;
    std::optional<FaceId> result;
    if (Installed* fc = installed()) {
        if (auto m = fc->match(std::string(family), weight, italic, any_family)) {
            const bool exact_match = m->italic == italic && m->bold == (weight == FontWeight::Bold);
            if (!exact || exact_match)
                result = load_file(m->file, m->index);
        }
    }
    installed_cache_.emplace(std::move(key), result);
    return result;
}

std::optional<FaceId> FontCollection::load_file(const std::string& path, std::uint32_t index) {
    auto key = std::make_pair(path, index);
    if (auto it = loaded_files_.find(key); it != loaded_files_.end())
        return it->second;
    auto bytes = read_font_file(path);
    if (!bytes) {
        log::warn(kTarget, "installed font file could not be read", {{"path", path}});
        return std::nullopt;
    }
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    auto face = FontFace::load(library_, std::move(shared), index, static_cast<FaceId>(faces_.size()));
    if (!face) {
        log::warn(kTarget, "installed font file could not be read",
                  {{"path", path}, {"error", to_string(face.error())}});
        return std::nullopt;
    }
    FaceId id = (*face)->id();
    faces_.push_back(std::move(*face));
    loaded_files_.emplace(std::move(key), id);
    return id;
}

std::optional<FaceId> FontCollection::family_face(std::string_view family, FontWeight weight, bool italic) {
    if (auto id = added_face(family, weight, italic, true))
        return id;
    if (auto id = installed_face(family, weight, italic, true, false))
        return id;
    if (auto id = added_face(family, weight, italic, false))
        return id;
    return installed_face(family, weight, italic, false, false);
}

FaceId FontCollection::sans_serif_face(FontWeight weight, bool italic) {
    bind_default_sans_serif();
    switch (sans_->kind) {
        case SansBinding::Kind::Named:
            if (auto id = family_face(sans_->family, weight, italic))
                return *id;
            break;
        case SansBinding::Kind::Platform:
            if (auto id = installed_face("sans-serif", weight, italic, false, true))
                return *id;
            break;
        case SansBinding::Kind::Embedded:
            break;
    }
    return embedded_face_;
}

std::optional<FaceId> FontCollection::fallback_face(char32_t c, FontWeight weight, bool italic) {
    // A face that served once likely covers the rest of its script, and asking it costs no fontconfig query.
    for (FaceId id : fallback_faces_)
        if (faces_[id]->has_char(c))
            return id;
    for (const auto& [family, ids] : added_)
        for (FaceId id : ids)
            if (faces_[id]->has_char(c))
                return id;

    const auto key = std::make_tuple(c, weight, italic);
    if (auto it = fallback_cache_.find(key); it != fallback_cache_.end())
        return it->second;
    Installed* fc = installed();
    if (!fc)
        return std::nullopt;
    // Text full of characters no face has would otherwise cost a query (and a remembered answer) for each.
    if (fallback_cache_.size() >= kMaxFallbackQueries) {
        if (!warned_fallback_queries_)
            log::warn(kTarget, "too many characters asked a fallback face; only faces already loaded are tried",
                      {{"queries", static_cast<std::uint64_t>(kMaxFallbackQueries)}});
        warned_fallback_queries_ = true;
        return std::nullopt;
    }
    std::optional<FaceId> found;
    if (auto m = fc->match_char(c, weight, italic)) {
        found = load_file(m->file, m->index);
        if (found && !faces_[*found]->has_char(c))
            found.reset();
    }
    if (found) {
        fallback_faces_.push_back(*found);
        log::debug(kTarget, "fallback face found",
                   {{"family", faces_[*found]->family()}, {"code_point", static_cast<std::uint64_t>(c)}});
    }
    fallback_cache_.emplace(key, found);
    return found;
}

FaceId FontCollection::resolve(const FontFamily& family, FontWeight weight, bool italic) {
    if (family.is_generic())
        return sans_serif_face(weight, italic);
    if (auto id = family_face(family.name, weight, italic))
        return *id;
    if (warned_families_.insert(lower_ascii(family.name)).second)
        log::warn(kTarget, "font family not found; using the sans-serif family", {{"family", family.name}});
    return sans_serif_face(weight, italic);
}

}  // namespace engine
