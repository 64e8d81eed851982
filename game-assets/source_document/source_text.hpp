// The immutable texts of a parsed classic document (names, attribute values, text runs). Up to 23 bytes live
// inline; longer texts live in one reference-counted block that every copy shares, so cloning a document tree or
// keeping names in several tables never copies a long text. Copies may be used and dropped on any thread.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kelvane_game_assets::source_document {

class SourceText {
public:
    static constexpr std::size_t kInlineCapacity = 23;

    SourceText() noexcept;
    SourceText(std::string_view text);  // NOLINT(google-explicit-constructor): texts are built from views freely
    SourceText(const char* text) : SourceText(std::string_view(text)) {}
    SourceText(const SourceText& other) noexcept;
    SourceText(SourceText&& other) noexcept;
    SourceText& operator=(const SourceText& other) noexcept;
    SourceText& operator=(SourceText&& other) noexcept;
    ~SourceText();

    std::string_view view() const noexcept;
    operator std::string_view() const noexcept { return view(); }  // NOLINT(google-explicit-constructor)
    std::string str() const { return std::string(view()); }
    const char* data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }
    // Whether the bytes live in a shared block (texts longer than the inline capacity).
    bool is_shared() const noexcept { return storage_[kTagByte] == kSharedTag; }

    friend bool operator==(const SourceText& a, const SourceText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const SourceText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const SourceText& a, const SourceText& b) noexcept {
        return a.view().compare(b.view()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const SourceText& a, std::string_view b) noexcept {
        return a.view().compare(b) <=> 0;
    }
    friend bool operator==(const SourceText& a, const char* b) noexcept { return a.view() == std::string_view(b); }
    friend std::strong_ordering operator<=>(const SourceText& a, const char* b) noexcept {
        return a.view().compare(b) <=> 0;
    }
    friend std::ostream& operator<<(std::ostream& out, const SourceText& text);

private:
    struct SharedBlock;
    static constexpr std::size_t kTagByte = kInlineCapacity;
    static constexpr unsigned char kSharedTag = 0xFF;

    SharedBlock* shared() const noexcept;
    void release() noexcept;

    // Inline: bytes 0..22 hold the text and byte 23 its length. Shared: bytes 0..7 hold the block pointer and
    // byte 23 the shared tag.
    alignas(8) unsigned char storage_[kInlineCapacity + 1];
};

}  // namespace kelvane_game_assets::source_document
