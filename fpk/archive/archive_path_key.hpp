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

    std::size_t component_count() const;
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

    std::string text_;
    // Set only when it differs from text_.
    std::string canonical_;
};

// The lookup key of a path: invalid UTF-8 becomes U+FFFD, '\' becomes '/', 'A' to 'Z' become lower case; nothing
// else changes. Operating-system paths are passed as their native text. Pure; may be called from any thread.
ArchiveKey normalize_archive_entry_path(std::string_view path);

struct ArchiveKeyHash {
    std::size_t operator()(const ArchiveKey& key) const noexcept;
};

// The last component of an archive path or reference, whose separators are '/' and '\', when it is a name:
// trailing separators and trailing "." parts are passed over; ".", ".." and a bare root have no file name.
std::optional<std::string_view> archive_path_file_name(std::string_view path);

// The text after the last '.' of a file name, unless that '.' is the name's first character: lion.TQB has TQB,
// archive.tar.gz has gz, .lua and readme have none.
std::optional<std::string_view> file_name_extension(std::string_view file_name);

bool equals_ignore_ascii_case(std::string_view a, std::string_view b);

}  // namespace kelvane_fpk::archive
