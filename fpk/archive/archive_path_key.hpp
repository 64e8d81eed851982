// The lookup key through which every archive path is compared: stored entry names, paths that loaders ask for and
// references written inside classic documents. Only the normaliser and the derivations below make keys, so an
// un-normalised text can never be used as one.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane_fpk::archive {

// What the tables look a key up by: its canonical text (see `ArchiveKey::canonical`), the hash of that text and
// its number of components. Borrowed: valid while the text it points into lives.
struct ArchiveKeyView {
    std::string_view canonical;
    std::size_t hash = 0;
    std::size_t component_count = 0;
};

// The hash of a canonical key text; every table of the archive library indexes keys by it.
std::size_t archive_key_hash(std::string_view canonical);

// A path as text with '/' as its only separator and no upper-case ASCII letter. The empty key is the root of the
// virtual file tree. Keys compare by components: empty parts and inner "." parts are not components, so a/b, a//b,
// a/./b and a/b/ are one key, while a leading "." is a component and ".." is never resolved. A key starting with
// '/' has a root component, which orders before every other component.
// Values are immutable and may be shared between threads.
class ArchiveKey {
public:
    // The root key, the empty path.
    ArchiveKey() = default;

    // The key as text, as it was normalised (repeated separators and "." parts included).
    const std::string& text() const { return text_; }
    // The component list written with single '/' separators; equal keys have equal canonical texts.
    std::string_view canonical() const { return canonical_.empty() ? std::string_view(text_) : canonical_; }
    // Whether this is the empty path.
    bool empty() const { return text_.empty(); }

    std::size_t component_count() const { return component_count_; }
    std::size_t hash() const { return hash_; }
    ArchiveKeyView view() const { return {canonical(), hash_, component_count_}; }
    // The last component when it is a name (not ".", ".." or the root).
    std::optional<std::string_view> file_name() const;
    // The extension of the file name (see `file_name_extension`).
    std::optional<std::string_view> extension() const;
    // The file name alone, as a one-component key.
    std::optional<ArchiveKey> file_name_key() const;
    // The key without its last component; nothing for the empty key and for a lone root.
    std::optional<ArchiveKey> parent() const;
    // The parent, or the empty key when there is none.
    ArchiveKey folder() const;
    // This key followed by `relative`; `relative` itself when it has a root or this key is empty.
    ArchiveKey join(const ArchiveKey& relative) const;
    // The text with '.' and `extension` appended (no separator added).
    ArchiveKey with_appended_extension(std::string_view extension) const;
    // Whether `ancestor`'s components are a prefix of this key's components (every key starts with the root).
    bool starts_with(const ArchiveKey& ancestor) const;

    friend bool operator==(const ArchiveKey& a, const ArchiveKey& b) { return a.canonical() == b.canonical(); }
    // Component by component, each component as a byte string; a key whose components are a prefix of
    // another's orders first: a < a/b < a.b < b.
    friend std::strong_ordering operator<=>(const ArchiveKey& a, const ArchiveKey& b);

private:
    friend ArchiveKey normalize_archive_entry_path(std::string_view path);
    explicit ArchiveKey(std::string normalised_text);
    // A text known to be normalised and canonical, with its number of components and its hash.
    ArchiveKey(std::string canonical_text, std::size_t component_count, std::size_t hash);

    std::string text_;
    // Set only when it differs from text_.
    std::string canonical_;
    std::size_t hash_ = archive_key_hash({});
    std::size_t component_count_ = 0;
};

// A path's key for one lookup, written into storage of its own: a path of valid UTF-8 up to `kInlineBytes` bytes
// is normalised without allocating; longer ones, or ones that need U+FFFD, fall back to a full key. The view gives
// exactly what `normalize_archive_entry_path(path).view()` gives. Not copyable (the view points into it).
class ArchiveLookupKey {
public:
    // A multiple of eight: the key is written a word at a time.
    static constexpr std::size_t kInlineBytes = 512;

    explicit ArchiveLookupKey(std::string_view path);
    ArchiveLookupKey(const ArchiveLookupKey&) = delete;
    ArchiveLookupKey& operator=(const ArchiveLookupKey&) = delete;

    ArchiveKeyView view() const { return view_; }

private:
    char inline_[kInlineBytes];
    std::optional<ArchiveKey> fallback_;
    ArchiveKeyView view_;
};

// The lookup key of a path: invalid UTF-8 becomes U+FFFD, '\' becomes '/', 'A' to 'Z' become lower case; nothing
// else changes. Operating-system paths are passed as their native text. Pure; may be called from any thread.
ArchiveKey normalize_archive_entry_path(std::string_view path);

struct ArchiveKeyHash {
    std::size_t operator()(const ArchiveKey& key) const noexcept;
};

// Calls `visit(begin, end)` for every component of a canonical key text, in order: a leading '/' is the root
// component [0, 1); the others are the texts between separators.
template <class F>
void for_each_archive_key_component(std::string_view canonical, F&& visit) {
    std::size_t pos = 0;
    if (!canonical.empty() && canonical[0] == '/') {
        visit(std::size_t{0}, std::size_t{1});
        pos = 1;
    }
    while (pos < canonical.size()) {
        std::size_t end = canonical.find('/', pos);
        if (end == std::string_view::npos)
            end = canonical.size();
        visit(pos, end);
        pos = end + 1;
    }
}

// The last component of an archive path or reference, whose separators are '/' and '\', when it is a name:
// trailing separators and trailing "." parts are passed over; ".", ".." and a bare root have no file name.
std::optional<std::string_view> archive_path_file_name(std::string_view path);

// The text after the last '.' of a file name, unless that '.' is the name's first character: lion.TQB has TQB,
// archive.tar.gz has gz, .lua and readme have none.
std::optional<std::string_view> file_name_extension(std::string_view file_name);

bool equals_ignore_ascii_case(std::string_view a, std::string_view b);

}  // namespace kelvane_fpk::archive
