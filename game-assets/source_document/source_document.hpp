// The owned, immutable tree of a parsed classic XML-like document, and its parse: the kind chosen from the path's
// extension, the bytes decoded, the markup repaired and read by the XML tree reader, and the reader's tree
// converted into elements, attributes and text runs in document order. Every reader of classic documents works on
// this tree rather than on text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>
#include <tl/expected.hpp>

#include "game-assets/source_document/source_text.hpp"

namespace kelvane_game_assets::source_document {

// Where an element stands in the parsed text (after decoding and repair, not in the archive's bytes): `start`
// inclusive, `end` exclusive. (0, 0) when no element is known.
struct OrderedSourceDocumentSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    friend bool operator==(const OrderedSourceDocumentSpan&, const OrderedSourceDocumentSpan&) = default;
};

// The document kinds, by extension; the values are fixed (readers test Tsk and Beh together as 4 and 5).
enum class SourceDocumentKind : std::uint8_t {
    Xml = 0,      // "xml"
    Dl = 1,       // "dl"
    Maxml = 2,    // "maxml"
    Fa2 = 3,      // "fa2"
    Tsk = 4,      // "tsk"
    Beh = 5,      // "beh"
    Trk = 6,      // "trk"
    Tqmat = 7,    // "tqmat"
    Tqm = 8,      // "tqm"
    TxtKeys = 9,  // "txtkeys"
    Xdr = 10,     // "xdr"
    Old = 11,     // "old"
    Psys = 12,    // "psys"
    Unsupported = 13,
};

// The kind whose extension equals the whole path's text after its last "." (a "." in a folder name counts too),
// ignoring ASCII case; Unsupported for any other extension and for a path without "." or ending in it. Pure.
SourceDocumentKind classify_source_document_extension(std::string_view path);

struct OrderedSourceElement;

struct SourceComment {
    friend bool operator==(const SourceComment&, const SourceComment&) = default;
};
struct SourceProcessingInstruction {
    friend bool operator==(const SourceProcessingInstruction&, const SourceProcessingInstruction&) = default;
};

// Owns one child element; copying copies the whole subtree (long texts stay shared).
class SourceElementBox {
public:
    explicit SourceElementBox(OrderedSourceElement element);
    SourceElementBox(const SourceElementBox& other);
    SourceElementBox(SourceElementBox&& other) noexcept;
    SourceElementBox& operator=(const SourceElementBox& other);
    SourceElementBox& operator=(SourceElementBox&& other) noexcept;
    ~SourceElementBox();

    const OrderedSourceElement& get() const noexcept { return *element_; }
    OrderedSourceElement& get() noexcept { return *element_; }

    friend bool operator==(const SourceElementBox& a, const SourceElementBox& b);

private:
    std::unique_ptr<OrderedSourceElement> element_;
};

// One child node: a text run, an element, or the place of a comment or processing instruction (their text is
// not kept).
class OrderedSourceNode {
public:
    enum class Kind : std::uint8_t { Text = 0, Element = 1, Comment = 2, ProcessingInstruction = 3 };

    static OrderedSourceNode text(SourceText text) {
        return OrderedSourceNode(Value(std::in_place_index<0>, std::move(text)));
    }
    static OrderedSourceNode element(OrderedSourceElement element);
    static OrderedSourceNode comment() { return OrderedSourceNode(Value(std::in_place_index<2>)); }
    static OrderedSourceNode processing_instruction() { return OrderedSourceNode(Value(std::in_place_index<3>)); }

    Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
    bool is_text() const noexcept { return kind() == Kind::Text; }
    bool is_element() const noexcept { return kind() == Kind::Element; }
    // The text of a text node; nullptr for other nodes.
    const SourceText* as_text() const noexcept { return std::get_if<0>(&value_); }
    // The element of an element node; nullptr for other nodes.
    const OrderedSourceElement* as_element() const noexcept;

    friend bool operator==(const OrderedSourceNode&, const OrderedSourceNode&) = default;

private:
    using Value = std::variant<SourceText, SourceElementBox, SourceComment, SourceProcessingInstruction>;
    explicit OrderedSourceNode(Value value) : value_(std::move(value)) {}
    Value value_;
};

struct SourceAttribute {
    SourceText name;
    SourceText value;

    friend bool operator==(const SourceAttribute&, const SourceAttribute&) = default;
};

// The element children of a node list, in document order, skipping text, comment and processing-instruction nodes.
class SourceChildElements {
public:
    class Iterator {
    public:
        using value_type = OrderedSourceElement;
        using difference_type = std::ptrdiff_t;
        using reference = const OrderedSourceElement&;
        using pointer = const OrderedSourceElement*;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        Iterator(const OrderedSourceNode* at, const OrderedSourceNode* end) : at_(at), end_(end) { skip(); }
        reference operator*() const { return *at_->as_element(); }
        pointer operator->() const { return at_->as_element(); }
        Iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

    private:
        void skip() {
            while (at_ != end_ && !at_->is_element())
                ++at_;
        }
        const OrderedSourceNode* at_ = nullptr;
        const OrderedSourceNode* end_ = nullptr;
    };

    explicit SourceChildElements(std::span<const OrderedSourceNode> nodes) : nodes_(nodes) {}
    Iterator begin() const { return Iterator(nodes_.data(), nodes_.data() + nodes_.size()); }
    Iterator end() const { return Iterator(nodes_.data() + nodes_.size(), nodes_.data() + nodes_.size()); }

private:
    std::span<const OrderedSourceNode> nodes_;
};

// One element with its whole subtree.
struct OrderedSourceElement {
    // The local name; for the prefix namespaces that the repair binds, the prefix, ":" and the local name.
    SourceText name;
    // Every attribute in document order: local names, values with entities decoded.
    std::vector<SourceAttribute> attributes;
    std::vector<OrderedSourceNode> children;
    OrderedSourceDocumentSpan span;

    // The value of the first attribute whose name is exactly `attribute_name`; nullptr when there is none.
    const SourceText* attribute(std::string_view attribute_name) const noexcept;
    SourceChildElements child_elements() const noexcept { return SourceChildElements(children); }

    friend bool operator==(const OrderedSourceElement&, const OrderedSourceElement&) = default;
};

inline OrderedSourceNode OrderedSourceNode::element(OrderedSourceElement element) {
    return OrderedSourceNode(Value(std::in_place_index<1>, SourceElementBox(std::move(element))));
}

inline const OrderedSourceElement* OrderedSourceNode::as_element() const noexcept {
    const SourceElementBox* box = std::get_if<1>(&value_);
    return box ? &box->get() : nullptr;
}

// One parsed document.
struct OrderedSourceDocument {
    // The path exactly as the parse received it (callers pass `normalize_relative_source_path`'s form).
    std::string path;
    OrderedSourceElement root;
    SourceDocumentKind kind = SourceDocumentKind::Xml;

    friend bool operator==(const OrderedSourceDocument&, const OrderedSourceDocument&) = default;
};

enum class SourceDocumentErrorKind : std::uint8_t { UnsupportedPath, InvalidText, InvalidMarkup };

// A failed parse; `path` is the path the parse received; `message` is empty for UnsupportedPath.
struct SourceDocumentError {
    SourceDocumentErrorKind kind = SourceDocumentErrorKind::UnsupportedPath;
    std::string path;
    std::string message;

    // "unsupported document path {path}", "invalid source text in {path}: {message}",
    // "invalid source markup in {path}: {message}".
    std::string display() const;
    // The diagnostic form with variant and field names: InvalidText { path: "a.xml", message: "..." }.
    std::string debug() const;

    friend bool operator==(const SourceDocumentError&, const SourceDocumentError&) = default;
};

// Elements nested deeper than this are refused as invalid markup, so that no reader, copy or destruction of a
// hostile tree can exhaust the stack.
inline constexpr std::size_t kMaxSourceElementDepth = 256;

// Parses one document. `path` is the document's relative source path: it chooses the kind and the repairs and is
// copied into the document, or into the error on failure. Pure; runs on any thread.
tl::expected<OrderedSourceDocument, SourceDocumentError> parse_source_document(std::string_view path,
                                                                               std::span<const std::byte> bytes);

}  // namespace kelvane_game_assets::source_document

// The diagnostic form: "OrderedSourceDocumentSpan { start: 3, end: 9 }".
template <>
struct fmt::formatter<kelvane_game_assets::source_document::OrderedSourceDocumentSpan> {
    constexpr auto parse(fmt::format_parse_context& context) { return context.begin(); }
    template <class Context>
    auto format(const kelvane_game_assets::source_document::OrderedSourceDocumentSpan& span, Context& context) const {
        return fmt::format_to(context.out(), "OrderedSourceDocumentSpan {{ start: {}, end: {} }}", span.start,
                              span.end);
    }
};
