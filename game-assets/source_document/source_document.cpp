#include "game-assets/source_document/source_document.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <expat.h>
#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/document_text_decoding.hpp"
#include "fpk/text/unicode_text.hpp"
#include "fpk/text/xml_like_document_syntax.hpp"

namespace kelvane_game_assets::source_document {

namespace {

constexpr std::string_view kPrefixNamespace = "urn:kelvane:tqxml-prefix:";
constexpr char kNamespaceSeparator = '\x1F';

constexpr std::array<std::pair<std::string_view, SourceDocumentKind>, 13> kKindsByExtension = {{
    {"xml", SourceDocumentKind::Xml},
    {"dl", SourceDocumentKind::Dl},
    {"maxml", SourceDocumentKind::Maxml},
    {"fa2", SourceDocumentKind::Fa2},
    {"tsk", SourceDocumentKind::Tsk},
    {"beh", SourceDocumentKind::Beh},
    {"trk", SourceDocumentKind::Trk},
    {"tqmat", SourceDocumentKind::Tqmat},
    {"tqm", SourceDocumentKind::Tqm},
    {"txtkeys", SourceDocumentKind::TxtKeys},
    {"xdr", SourceDocumentKind::Xdr},
    {"old", SourceDocumentKind::Old},
    {"psys", SourceDocumentKind::Psys},
}};

// The parts of a name as the namespace-aware reader reports it: "local", or "uri<sep>local", or
// "uri<sep>local<sep>prefix".
struct ReportedName {
    std::string_view uri;
    std::string_view local;
    std::string_view prefix;
};

ReportedName split_reported_name(std::string_view name) {
    const std::size_t first = name.find(kNamespaceSeparator);
    if (first == std::string_view::npos)
        return {{}, name, {}};
    ReportedName parts{name.substr(0, first), name.substr(first + 1), {}};
    const std::size_t second = parts.local.find(kNamespaceSeparator);
    if (second != std::string_view::npos) {
        parts.prefix = parts.local.substr(second + 1);
        parts.local = parts.local.substr(0, second);
    }
    return parts;
}

// An element in one of the repair's prefix namespaces is named by the prefix its URI carries (not the prefix
// written in the document), ':' and the local name; every other element by its local name alone.
SourceText element_name(std::string_view reported) {
    const ReportedName parts = split_reported_name(reported);
    if (parts.uri.starts_with(kPrefixNamespace)) {
        const std::string_view prefix = parts.uri.substr(kPrefixNamespace.size());
        std::string name;
        name.reserve(prefix.size() + 1 + parts.local.size());
        name.append(prefix).push_back(':');
        name.append(parts.local);
        return SourceText(name);
    }
    return SourceText(parts.local);
}

bool contains_line_break(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

// Builds the owned tree from the reader's events.
struct TreeBuilder {
    XML_Parser parser = nullptr;
    std::vector<OrderedSourceElement> open;
    std::optional<OrderedSourceElement> root;
    std::string pending_text;
    bool document_type_seen = false;
    bool too_deep = false;
    std::exception_ptr failure;

    void stop() { XML_StopParser(parser, XML_FALSE); }

    void flush_text() {
        if (pending_text.empty())
            return;
        const std::string_view trimmed = kelvane_fpk::text::trim_white_space(pending_text);
        if (!trimmed.empty()) {
            const std::string_view kept = contains_line_break(pending_text) ? trimmed : std::string_view(pending_text);
            open.back().children.push_back(OrderedSourceNode::text(SourceText(kept)));
        }
        pending_text.clear();
    }

    void start_element(const XML_Char* name, const XML_Char** attributes) {
        if (!open.empty())
            flush_text();
        if (open.size() >= kMaxSourceElementDepth) {
            too_deep = true;
            stop();
            return;
        }
        OrderedSourceElement element;
        element.name = element_name(name);
        element.attributes.reserve(static_cast<std::size_t>(XML_GetSpecifiedAttributeCount(parser)) / 2);
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2)
            element.attributes.push_back(
                SourceAttribute{SourceText(split_reported_name(attribute[0]).local), SourceText(attribute[1])});
        element.span.start = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser));
        open.push_back(std::move(element));
    }

    void end_element() {
        flush_text();
        OrderedSourceElement element = std::move(open.back());
        open.pop_back();
        element.span.end = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser)) +
                           static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser));
        if (open.empty())
            root = std::move(element);
        else
            open.back().children.push_back(OrderedSourceNode::element(std::move(element)));
    }

    void marker(OrderedSourceNode node) {
        if (open.empty())
            return;
        flush_text();
        open.back().children.push_back(std::move(node));
    }

    // Handlers run inside the C reader: exceptions are kept and raised again once it has returned.
    template <class F>
    static void guarded(void* user_data, F&& body) {
        auto* builder = static_cast<TreeBuilder*>(user_data);
        if (builder->failure)
            return;
        try {
            body(*builder);
        } catch (...) {
            builder->failure = std::current_exception();
            builder->stop();
        }
    }
};

void on_start_element(void* user_data, const XML_Char* name, const XML_Char** attributes) {
    TreeBuilder::guarded(user_data, [&](TreeBuilder& b) { b.start_element(name, attributes); });
}

void on_end_element(void* user_data, const XML_Char*) {
    TreeBuilder::guarded(user_data, [](TreeBuilder& b) { b.end_element(); });
}

void on_character_data(void* user_data, const XML_Char* text, int length) {
    TreeBuilder::guarded(user_data, [&](TreeBuilder& b) {
        if (!b.open.empty())
            b.pending_text.append(text, static_cast<std::size_t>(length));
    });
}

void on_comment(void* user_data, const XML_Char*) {
    TreeBuilder::guarded(user_data, [](TreeBuilder& b) { b.marker(OrderedSourceNode::comment()); });
}

void on_processing_instruction(void* user_data, const XML_Char*, const XML_Char*) {
    TreeBuilder::guarded(user_data, [](TreeBuilder& b) { b.marker(OrderedSourceNode::processing_instruction()); });
}

// Document type declarations are refused, as by the repair's own acceptance test: they are never part of a classic
// document, and their entity declarations are the one way a small text expands into a large one.
void on_document_type(void* user_data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* builder = static_cast<TreeBuilder*>(user_data);
    builder->document_type_seen = true;
    builder->stop();
}

struct ParserDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// The tree of the text, or the reader's message.
tl::expected<OrderedSourceElement, std::string> read_tree(std::string_view text) {
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreateNS("UTF-8", kNamespaceSeparator));
    if (!parser)
        throw std::bad_alloc();
    TreeBuilder builder;
    builder.parser = parser.get();
    XML_SetReturnNSTriplet(parser.get(), XML_TRUE);
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), on_start_element, on_end_element);
    XML_SetCharacterDataHandler(parser.get(), on_character_data);
    XML_SetCommentHandler(parser.get(), on_comment);
    XML_SetProcessingInstructionHandler(parser.get(), on_processing_instruction);
    XML_SetStartDoctypeDeclHandler(parser.get(), on_document_type);

    bool parsed = true;
    std::size_t pos = 0;
    do {
        const std::size_t chunk = std::min<std::size_t>(text.size() - pos, INT_MAX / 2);
        const bool last = pos + chunk == text.size();
        if (XML_Parse(parser.get(), text.data() + pos, static_cast<int>(chunk), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            parsed = false;
            break;
        }
        pos += chunk;
    } while (pos < text.size());

    if (builder.failure)
        std::rethrow_exception(builder.failure);
    if (builder.too_deep)
        return tl::unexpected(fmt::format("elements are nested deeper than {} levels", kMaxSourceElementDepth));
    if (builder.document_type_seen)
        return tl::unexpected(std::string("document type declarations are not supported"));
    if (!parsed || !builder.root) {
        const XML_Error code = XML_GetErrorCode(parser.get());
        return tl::unexpected(fmt::format("{} at line {} column {}", XML_ErrorString(code),
                                          XML_GetCurrentLineNumber(parser.get()),
                                          XML_GetCurrentColumnNumber(parser.get())));
    }
    return std::move(*builder.root);
}

}  // namespace

SourceDocumentKind classify_source_document_extension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return SourceDocumentKind::Unsupported;
    const std::string_view extension = path.substr(dot + 1);
    for (const auto& [name, kind] : kKindsByExtension)
        if (kelvane_fpk::archive::equals_ignore_ascii_case(extension, name))
            return kind;
    return SourceDocumentKind::Unsupported;
}

SourceElementBox::SourceElementBox(OrderedSourceElement element)
    : element_(std::make_unique<OrderedSourceElement>(std::move(element))) {}
SourceElementBox::SourceElementBox(const SourceElementBox& other)
    : element_(std::make_unique<OrderedSourceElement>(*other.element_)) {}
SourceElementBox::SourceElementBox(SourceElementBox&& other) noexcept = default;
SourceElementBox& SourceElementBox::operator=(const SourceElementBox& other) {
    if (this != &other)
        element_ = std::make_unique<OrderedSourceElement>(*other.element_);
    return *this;
}
SourceElementBox& SourceElementBox::operator=(SourceElementBox&& other) noexcept = default;
SourceElementBox::~SourceElementBox() = default;

bool operator==(const SourceElementBox& a, const SourceElementBox& b) {
    if (!a.element_ || !b.element_)
        return a.element_ == b.element_;
    return *a.element_ == *b.element_;
}

const SourceText* OrderedSourceElement::attribute(std::string_view attribute_name) const noexcept {
    for (const SourceAttribute& attribute : attributes)
        if (attribute.name == attribute_name)
            return &attribute.value;
    return nullptr;
}

std::string SourceDocumentError::display() const {
    switch (kind) {
        case SourceDocumentErrorKind::UnsupportedPath:
            return fmt::format("unsupported document path {}", path);
        case SourceDocumentErrorKind::InvalidText:
            return fmt::format("invalid source text in {}: {}", path, message);
        case SourceDocumentErrorKind::InvalidMarkup:
            return fmt::format("invalid source markup in {}: {}", path, message);
    }
    return {};
}

std::string SourceDocumentError::debug() const {
    switch (kind) {
        case SourceDocumentErrorKind::UnsupportedPath:
            return fmt::format("UnsupportedPath {{ path: {:?} }}", path);
        case SourceDocumentErrorKind::InvalidText:
            return fmt::format("InvalidText {{ path: {:?}, message: {:?} }}", path, message);
        case SourceDocumentErrorKind::InvalidMarkup:
            return fmt::format("InvalidMarkup {{ path: {:?}, message: {:?} }}", path, message);
    }
    return {};
}

tl::expected<OrderedSourceDocument, SourceDocumentError> parse_source_document(std::string_view path,
                                                                               std::span<const std::byte> bytes) {
    const SourceDocumentKind kind = classify_source_document_extension(path);
    if (kind == SourceDocumentKind::Unsupported)
        return tl::unexpected(SourceDocumentError{SourceDocumentErrorKind::UnsupportedPath, std::string(path), {}});
    auto text = kelvane_fpk::text::decode_source_document_text(bytes);
    if (!text)
        return tl::unexpected(SourceDocumentError{SourceDocumentErrorKind::InvalidText, std::string(path),
                                                  std::move(text.error().message)});
    const std::string repaired = kelvane_fpk::text::repair_xml_like_document(path, *text);
    auto root = read_tree(repaired);
    if (!root)
        return tl::unexpected(
            SourceDocumentError{SourceDocumentErrorKind::InvalidMarkup, std::string(path), std::move(root.error())});
    return OrderedSourceDocument{std::string(path), std::move(*root), kind};
}

}  // namespace kelvane_game_assets::source_document
