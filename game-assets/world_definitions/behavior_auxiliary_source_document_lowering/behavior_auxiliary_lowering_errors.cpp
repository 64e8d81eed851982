#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_lowering_errors.hpp"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-assets/world_definitions/source_element_name_search.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

// A text value in double quotes, with quotes, backslashes and control characters escaped.
void append_quoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<unsigned>(c));
                else
                    out.push_back(c);
        }
    }
    out.push_back('"');
}

struct KindRenderer {
    std::string& out;

    void field(std::string_view name, std::string_view value, bool first = false) {
        out += first ? " { " : ", ";
        out += name;
        out += ": ";
        append_quoted(out, value);
    }

    void operator()(const UnsupportedRoot& kind) {
        out += "UnsupportedRoot";
        field("root", kind.root, true);
    }
    void operator()(const MissingField& kind) {
        out += "MissingField";
        field("owner", kind.owner, true);
        field("field", kind.field);
    }
    void operator()(const InvalidField& kind) {
        out += "InvalidField";
        field("owner", kind.owner, true);
        field("field", kind.field);
        field("value", kind.value);
    }
    void operator()(const UnsupportedChild& kind) {
        out += "UnsupportedChild";
        field("owner", kind.owner, true);
        field("child", kind.child);
    }
    void operator()(const DuplicateDefinition& kind) {
        out += "DuplicateDefinition";
        field("kind", kind.kind, true);
        fmt::format_to(std::back_inserter(out), ", id: AssetId([{}])", fmt::join(kind.id.bytes, ", "));
    }
};

}  // namespace

std::string render_behavior_auxiliary_error_kind(const BehaviorAuxiliaryErrorKind& kind) {
    std::string out;
    std::visit(KindRenderer{out}, kind);
    out += " }";
    return out;
}

BehaviorAuxiliaryLoweringError new_missing_field_error(const source_document::OrderedSourceDocument& document,
                                                       std::optional<source_document::OrderedSourceDocumentSpan> span,
                                                       std::string_view owner, std::string_view field) {
    return {span, source_document::normalized_source_path_string(document),
            MissingField{std::string(owner), std::string(field)}};
}

BehaviorAuxiliaryLoweringError new_invalid_field_error(const source_document::OrderedSourceDocument& document,
                                                       source_document::OrderedSourceDocumentSpan span,
                                                       std::string_view owner, std::string_view field,
                                                       std::string_view value) {
    return {span, source_document::normalized_source_path_string(document),
            InvalidField{std::string(owner), std::string(field), std::string(value)}};
}

const source_document::OrderedSourceElement* find_child_element_exact(
    const source_document::OrderedSourceElement& element, std::string_view name) {
    for (const auto& child : element.child_elements()) {
        if (child.name.view() == name)
            return &child;
    }
    return nullptr;
}

std::optional<BehaviorAuxiliaryLoweringError> next_unsupported_child_error(UnsupportedChildScan& scan) {
    while (!scan.remaining.empty()) {
        const source_document::OrderedSourceElement* child = scan.remaining.front().as_element();
        scan.remaining = scan.remaining.subspan(1);
        if (child == nullptr)
            continue;
        bool allowed = false;
        for (const std::string_view name : scan.allowed)
            allowed = allowed || child->name.view() == name;
        if (!allowed)
            return BehaviorAuxiliaryLoweringError{child->span,
                                                  source_document::normalized_source_path_string(*scan.document),
                                                  UnsupportedChild{std::string(scan.owner), child->name.str()}};
    }
    return std::nullopt;
}

BehaviorAuxiliaryErrors collect_unsupported_child_errors(const source_document::OrderedSourceDocument& document,
                                                         const source_document::OrderedSourceElement& element,
                                                         std::string_view owner,
                                                         std::span<const std::string_view> allowed) {
    BehaviorAuxiliaryErrors errors;
    UnsupportedChildScan scan{element.children, &document, owner, allowed};
    while (auto error = next_unsupported_child_error(scan))
        errors.push_back(std::move(*error));
    return errors;
}

std::optional<std::string_view> read_required_attribute(const source_document::OrderedSourceDocument& document,
                                                        const source_document::OrderedSourceElement& element,
                                                        std::string_view name, BehaviorAuxiliaryErrors& errors) {
    if (const source_document::SourceText* value = element.attribute(name))
        return value->view();
    errors.push_back(new_missing_field_error(document, element.span, element.name.view(), name));
    return std::nullopt;
}

std::optional<std::uint16_t> read_required_u16_attribute(const source_document::OrderedSourceDocument& document,
                                                         const source_document::OrderedSourceElement& element,
                                                         std::string_view owner, std::string_view name,
                                                         BehaviorAuxiliaryErrors& errors) {
    const auto text = read_required_attribute(document, element, name, errors);
    if (!text)
        return std::nullopt;
    const auto value = parse_unsigned_whole_number(*text, 65535);
    if (!value) {
        errors.push_back(new_invalid_field_error(document, element.span, owner, name, *text));
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::int32_t> read_required_q16_attribute(const source_document::OrderedSourceDocument& document,
                                                        const source_document::OrderedSourceElement& element,
                                                        std::string_view owner, std::string_view name,
                                                        BehaviorAuxiliaryErrors& errors) {
    const auto text = read_required_attribute(document, element, name, errors);
    if (!text)
        return std::nullopt;
    const auto value = text_numbers::parse_standard_f64(*text);
    // std::round rounds halves away from zero; the bounds are exact doubles, so the range test is exact.
    const double scaled = value ? std::round(*value * 65536.0) : NAN;
    if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled > 2147483647.0) {
        errors.push_back(new_invalid_field_error(document, element.span, owner, name, *text));
        return std::nullopt;
    }
    return static_cast<std::int32_t>(scaled);
}

bool source_document_names_element(const source_document::OrderedSourceDocument& document, std::string_view name) {
    return source_element_contains_named(document.root, name);
}

std::optional<std::uint32_t> parse_unsigned_whole_number(std::string_view text, std::uint32_t limit) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

}  // namespace kelvane_game_assets::world_definitions
