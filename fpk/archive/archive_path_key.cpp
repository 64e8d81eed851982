#include "fpk/archive/archive_path_key.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <random>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_fpk::archive {

namespace {

constexpr bool is_archive_separator(char c) {
    return c == '/' || c == '\\';
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Writes the key text of `path` with its component list in canonical form into `out` (at least `path.size()`
// bytes): '\\' becomes '/', 'A' to 'Z' become lower case, a leading separator stays as the root, empty parts go,
// and "." parts go unless the text starts with one. Returns the length written and counts the components. The
// canonical text is never longer than the path, since every separator written replaces one read.
std::size_t write_canonical_key(std::string_view path, char* out, std::size_t& components) {
    const std::size_t n = path.size();
    std::size_t i = 0;
    std::size_t o = 0;
    components = 0;
    if (n > 0 && is_archive_separator(path[0])) {
        out[o++] = '/';
        ++components;
        while (i < n && is_archive_separator(path[i]))
            ++i;
    }
    while (i < n) {
        const std::size_t start = i;
        const std::size_t mark = o;
        if (o > 0 && out[o - 1] != '/')
            out[o++] = '/';
        while (i < n && !is_archive_separator(path[i]))
            out[o++] = ascii_lower(path[i++]);
        const std::size_t length = i - start;
        const bool keep = length > 0 && !(length == 1 && path[start] == '.' && start != 0);
        if (keep)
            ++components;
        else
            o = mark;
        ++i;
    }
    return o;
}

// Word-at-a-time byte tests: each returns 0x80 in exactly the bytes of `v` that pass.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

constexpr std::uint64_t zero_bytes(std::uint64_t v) {
    return ~(((v & kLow7) + kLow7) | v | kLow7);
}
constexpr std::uint64_t bytes_equal(std::uint64_t v, unsigned char c) {
    return zero_bytes(v ^ (kOnes * c));
}
constexpr std::uint64_t upper_case_bytes(std::uint64_t v) {
    const std::uint64_t low = v & kLow7;
    return (low + kOnes * (0x80 - 'A')) & ~(low + kOnes * (0x80 - 'Z' - 1)) & ~v & kHigh;
}

// The eight bytes of `text` from `at`, zero-padded past its end. A short tail of a text of eight bytes or more is
// read as the text's last eight bytes, shifted: no call and no byte loop.
std::uint64_t load_word(std::string_view text, std::size_t at) {
    std::uint64_t word = 0;
    const std::size_t available = text.size() - at;
    if (available >= sizeof word) {
        std::memcpy(&word, text.data() + at, sizeof word);
    } else if (text.size() >= sizeof word) {
        std::memcpy(&word, text.data() + text.size() - sizeof word, sizeof word);
        word >>= (sizeof word - available) * 8;
    } else {
        for (std::size_t k = 0; k < available; ++k)
            word |= std::uint64_t{static_cast<unsigned char>(text[at + k])} << (8 * k);
    }
    return word;
}

// Drawn once per process. The hash indexes probe linearly, so names that an archive chose to share one slot of an
// unseeded hash would make mounting quadratic in its entries; with the seed the slots cannot be known in advance.
// Hashes never leave the process.
std::uint64_t hash_seed() {
    static const std::uint64_t seed = [] {
        try {
            std::random_device device;
            return (std::uint64_t{device()} << 32) ^ device();
        } catch (const std::exception&) {
            return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }();
    return seed;
}

// The key hash, word by word: `hash_start`, then `hash_word` for each word of the text (the last one zero-padded),
// then `hash_finish`.
std::uint64_t hash_start(std::size_t length) {
    return 0x9E3779B97F4A7C15ull ^ hash_seed() ^ length;
}
constexpr std::uint64_t hash_word(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 31);
}
constexpr std::size_t hash_finish(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 33;
    return static_cast<std::size_t>(hash);
}

// The number of flagged bytes in a mask of 0x80 flags.
constexpr std::size_t count_flags(std::uint64_t flags) {
    return static_cast<std::size_t>(((flags >> 7) * kOnes) >> 56);
}

enum class FoldResult { Canonical, NeedsCanonicalForm, NeedsValidation };

// The common case eight bytes at a time: folds separators and ASCII case of `path` into `out` (same length) and
// counts components, when the folded text is its own canonical form (no repeated or trailing separator, no
// component that starts with '.' after a separator). Reports the other cases for the byte-wise path, and asks
// for UTF-8 validation when a byte above 0x7F was seen. `out` has room for the path rounded up to whole words.
FoldResult fold_simple_key(std::string_view path, char* out, std::size_t& components, std::size_t& hash) {
    const std::size_t n = path.size();
    std::uint64_t running = hash_start(n);
    std::uint64_t carry = 0;
    std::uint64_t high = 0;
    std::size_t slashes = 0;
    for (std::size_t i = 0; i < n; i += sizeof(std::uint64_t)) {
        const std::size_t take = std::min<std::size_t>(n - i, sizeof(std::uint64_t));
        std::uint64_t word = load_word(path, i);
        word ^= (bytes_equal(word, '\\') >> 7) * static_cast<unsigned char>('\\' ^ '/');
        word |= upper_case_bytes(word) >> 2;
        std::uint64_t slash = bytes_equal(word, '/');
        if (take < sizeof(std::uint64_t))
            slash &= (std::uint64_t{1} << (take * 8)) - 1;  // the zero padding is no separator
        const std::uint64_t follows_slash = (slash << 8) | carry;
        if ((follows_slash & (slash | bytes_equal(word, '.'))) != 0)
            return FoldResult::NeedsCanonicalForm;
        carry = slash >> 56;
        high |= word;
        running = hash_word(running, word);
        slashes += count_flags(slash);
        std::memcpy(out + i, &word, sizeof word);
    }
    if (n > 1 && out[n - 1] == '/')
        return FoldResult::NeedsCanonicalForm;
    components = n == 0 ? 0 : n == 1 && out[0] == '/' ? 1 : slashes + 1;
    hash = hash_finish(running);
    return (high & kHigh) != 0 ? FoldResult::NeedsValidation : FoldResult::Canonical;
}

// Start of the last component of a canonical text (after the root's '/' for a rooted one-component key).
std::size_t last_component_start(std::string_view canonical) {
    const std::size_t slash = canonical.rfind('/');
    if (slash == std::string_view::npos)
        return 0;
    if (slash == 0 && canonical.size() == 1)
        return 0;  // the lone root
    return slash + 1;
}

}  // namespace

std::size_t archive_key_hash(std::string_view canonical) {
    std::uint64_t hash = hash_start(canonical.size());
    for (std::size_t i = 0; i < canonical.size(); i += sizeof(std::uint64_t))
        hash = hash_word(hash, load_word(canonical, i));
    return hash_finish(hash);
}

ArchiveKey::ArchiveKey(std::string normalised_text) : text_(std::move(normalised_text)) {
    // Most keys are canonical already; build the canonical text aside and keep it only when it differs.
    char small[ArchiveLookupKey::kInlineBytes];
    std::string large;
    char* out = small;
    if (text_.size() > sizeof small) {
        large.resize(text_.size() + sizeof(std::uint64_t));
        out = large.data();
    }
    std::size_t length = text_.size();
    std::size_t folded_hash = 0;
    if (fold_simple_key(text_, out, component_count_, folded_hash) == FoldResult::NeedsCanonicalForm)
        length = write_canonical_key(text_, out, component_count_);
    const std::string_view canonical(out, length);
    if (canonical != text_)
        canonical_ = std::string(canonical);
    hash_ = archive_key_hash(this->canonical());
}

ArchiveLookupKey::ArchiveLookupKey(std::string_view path) {
    std::size_t components = 0;
    std::size_t hash = 0;
    FoldResult fold = FoldResult::NeedsValidation;
    if (path.size() <= kInlineBytes)
        fold = fold_simple_key(path, inline_, components, hash);
    // A path cut short at a special case may still hold bytes that are not UTF-8, which need U+FFFD.
    if (path.size() > kInlineBytes || (fold != FoldResult::Canonical && text::find_utf8_error(path))) {
        fallback_.emplace(normalize_archive_entry_path(path));
        view_ = fallback_->view();
        return;
    }
    std::size_t length = path.size();
    if (fold == FoldResult::NeedsCanonicalForm) {
        length = write_canonical_key(path, inline_, components);
        hash = archive_key_hash(std::string_view(inline_, length));
    }
    view_ = ArchiveKeyView{std::string_view(inline_, length), hash, components};
}

ArchiveKey::ArchiveKey(std::string canonical_text, std::size_t component_count, std::size_t hash)
    : text_(std::move(canonical_text)), hash_(hash), component_count_(component_count) {}

ArchiveKey normalize_archive_entry_path(std::string_view path) {
    // The common case in one pass: valid UTF-8 whose folded text is its own canonical form.
    std::string text(path.size() + sizeof(std::uint64_t), '\0');
    std::size_t components = 0;
    std::size_t hash = 0;
    const FoldResult fold = fold_simple_key(path, text.data(), components, hash);
    if (fold == FoldResult::Canonical || (fold == FoldResult::NeedsValidation && !text::find_utf8_error(path))) {
        text.resize(path.size());
        return ArchiveKey(std::move(text), components, hash);
    }
    text = text::to_utf8_lossy(path);
    for (char& c : text)
        c = (c == '\\') ? '/' : ascii_lower(c);
    return ArchiveKey(std::move(text));
}

std::optional<std::string_view> ArchiveKey::file_name() const {
    // A canonical text has no empty or inner "." components, so its last component follows its last separator.
    const std::string_view c = canonical();
    const std::size_t slash = c.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? c : c.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    return name;
}

std::optional<std::string_view> ArchiveKey::extension() const {
    const auto name = file_name();
    if (!name)
        return std::nullopt;
    return file_name_extension(*name);
}

std::optional<ArchiveKey> ArchiveKey::file_name_key() const {
    const auto name = file_name();
    if (!name)
        return std::nullopt;
    return ArchiveKey(std::string(*name));
}

std::optional<ArchiveKey> ArchiveKey::parent() const {
    const std::string_view c = canonical();
    if (c.empty() || c == "/")
        return std::nullopt;
    const std::size_t start = last_component_start(c);
    if (start == 0)
        return ArchiveKey();
    // Keep the root's '/' of "/a"; drop the separator otherwise.
    return ArchiveKey(std::string(c.substr(0, start == 1 ? 1 : start - 1)));
}

ArchiveKey ArchiveKey::folder() const {
    return parent().value_or(ArchiveKey());
}

ArchiveKey ArchiveKey::join(const ArchiveKey& relative) const {
    if (empty() || (!relative.text_.empty() && relative.text_[0] == '/'))
        return relative;
    std::string text(canonical());
    if (text.back() != '/')
        text.push_back('/');
    text.append(relative.text_);
    return ArchiveKey(std::move(text));
}

ArchiveKey ArchiveKey::with_appended_extension(std::string_view extension) const {
    std::string text = text_;
    text.push_back('.');
    text.append(extension);
    for (char& c : text)
        c = (c == '\\') ? '/' : ascii_lower(c);
    return ArchiveKey(std::move(text));
}

bool ArchiveKey::starts_with(const ArchiveKey& ancestor) const {
    const std::string_view c = canonical();
    const std::string_view a = ancestor.canonical();
    if (a.empty())
        return true;
    if (c.size() < a.size() || c.compare(0, a.size(), a) != 0)
        return false;
    return c.size() == a.size() || a.back() == '/' || c[a.size()] == '/';
}

std::strong_ordering operator<=>(const ArchiveKey& a, const ArchiveKey& b) {
    // Byte order of the canonical texts with the separator below every byte is exactly component order.
    const std::string_view x = a.canonical();
    const std::string_view y = b.canonical();
    const std::size_t n = std::min(x.size(), y.size());
    std::size_t i = 0;
    // Skip the common prefix a word at a time; keys of one folder share long prefixes.
    while (i + sizeof(std::uint64_t) <= n) {
        std::uint64_t wx = 0;
        std::uint64_t wy = 0;
        std::memcpy(&wx, x.data() + i, sizeof wx);
        std::memcpy(&wy, y.data() + i, sizeof wy);
        if (wx != wy)
            break;
        i += sizeof(std::uint64_t);
    }
    for (; i < n; ++i) {
        if (x[i] == y[i])
            continue;
        if (x[i] == '/')
            return std::strong_ordering::less;
        if (y[i] == '/')
            return std::strong_ordering::greater;
        return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[i]) ? std::strong_ordering::less
                                                                                   : std::strong_ordering::greater;
    }
    return x.size() <=> y.size();
}

std::size_t ArchiveKeyHash::operator()(const ArchiveKey& key) const noexcept {
    return key.hash();
}

std::optional<std::string_view> archive_path_file_name(std::string_view path) {
    std::size_t end = path.size();
    while (true) {
        while (end > 0 && is_archive_separator(path[end - 1]))
            --end;
        if (end == 0)
            return std::nullopt;
        std::size_t start = end;
        while (start > 0 && !is_archive_separator(path[start - 1]))
            --start;
        const std::string_view component = path.substr(start, end - start);
        if (component == ".") {
            if (start == 0)
                return std::nullopt;
            end = start;
            continue;
        }
        if (component == "..")
            return std::nullopt;
        return component;
    }
}

std::optional<std::string_view> file_name_extension(std::string_view file_name) {
    if (file_name == "..")
        return std::nullopt;
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    return file_name.substr(dot + 1);
}

bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace kelvane_fpk::archive
