// Asset paths: an optional source name ("mods://"), a path relative to that source's root, and an optional label
// that names a sub-asset ("#Mesh0"). An AssetPath is always normalised, so two spellings of one file compare equal
// and an escaping or absolute path can never reach a source:
//
//     tl::expected<engine::AssetPath, engine::AssetPathError> p = engine::AssetPath::parse("mods://a\\.\\b//c.txt#x");
//     // p->source().name() == "mods", p->path() == "a/b/c.txt", p->label() == "x"
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace engine {

// Which registered source a path belongs to: the default one, or one registered under a name.
class AssetSourceId {
public:
    AssetSourceId() = default;
    // A named source; the empty name is the default source.
    explicit AssetSourceId(std::string name) : name_(std::move(name)) {}
    static AssetSourceId default_source() { return AssetSourceId(); }

    bool is_default() const { return name_.empty(); }
    // Empty for the default source.
    const std::string& name() const { return name_; }

    friend bool operator==(const AssetSourceId&, const AssetSourceId&) = default;
    friend auto operator<=>(const AssetSourceId&, const AssetSourceId&) = default;

private:
    std::string name_;
};

// Why a text is not an asset path. `text` is the text as given.
struct AssetPathError {
    enum class Kind {
        Empty,             // no path (also "." or "a/..")
        InvalidSource,     // "://" with an empty name or a name of other characters than letters, digits, "_-."
        EmptyLabel,        // a "#" with nothing after it
        Absolute,          // leading "/" or "\", or a drive such as "c:"
        EscapesRoot,       // a ".." that climbs above the source root
        InvalidCharacter,  // a NUL character
    };

    Kind kind;
    std::string text;

    // What is wrong, without the text: "climbs above its source root".
    std::string_view reason() const;
    // "asset path \"../x\" climbs above its source root".
    std::string message() const;
};

class AssetPath {
public:
    // Parses and normalises `text` (the rules are in engine/README.md, "Asset paths").
    static tl::expected<AssetPath, AssetPathError> parse(std::string_view text);

    // Normalises a source-relative path on its own: separators, "." and ".." as in `parse`, no source or label.
    // The empty result (the source root) is allowed here.
    static tl::expected<std::string, AssetPathError> normalize_relative(std::string_view text);

    const AssetSourceId& source() const { return source_; }
    // The normalised path inside the source: "/"-separated, no empty, "." or ".." component.
    const std::string& path() const { return path_; }
    const std::optional<std::string>& label() const { return label_; }

    // The last component of the path.
    std::string_view file_name() const;
    // The text after the file name's last "."; empty when there is none (a name whose only "." leads has none).
    std::string_view extension() const;

    AssetPath without_label() const;
    AssetPath with_source(AssetSourceId source) const;
    // The same file with `label`, which must not be empty.
    AssetPath with_label(std::string label) const;

    // "source://path#label", with the parts that are present.
    std::string to_string() const;

    friend bool operator==(const AssetPath&, const AssetPath&) = default;

private:
    AssetPath() = default;

    AssetSourceId source_;
    std::string path_;
    std::optional<std::string> label_;
};

}  // namespace engine

template <>
struct std::hash<engine::AssetSourceId> {
    std::size_t operator()(const engine::AssetSourceId& id) const noexcept {
        return std::hash<std::string>{}(id.name());
    }
};

template <>
struct std::hash<engine::AssetPath> {
    std::size_t operator()(const engine::AssetPath& p) const noexcept {
        std::size_t h = std::hash<std::string>{}(p.path());
        h = h * 31 + std::hash<std::string>{}(p.source().name());
        if (p.label())
            h = h * 31 + std::hash<std::string>{}(*p.label()) + 1;
        return h;
    }
};
