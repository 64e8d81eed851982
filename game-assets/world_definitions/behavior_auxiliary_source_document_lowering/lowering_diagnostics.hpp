// Diagnostics of the behaviour auxiliary document lowering (tricks, photo mode, fossil finding): an attribute a
// record needs is missing, or its value is not acceptable. The lowering keeps one list per document and leaves
// the offending record out instead of failing the document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions {

struct MissingAttributeDiagnostic {
    source_document::OrderedSourceDocumentSpan span;
    // The document's lookup key.
    std::string document_path;
    std::string element_name;
    std::string attribute_name;

    friend bool operator==(const MissingAttributeDiagnostic&, const MissingAttributeDiagnostic&) = default;
};

struct InvalidAttributeValueDiagnostic {
    source_document::OrderedSourceDocumentSpan span;
    // The document's lookup key.
    std::string document_path;
    // Names the record being lowered, for example a trick's name.
    std::string owner_label;
    std::string attribute_name;
    // The offending text.
    std::string text;

    friend bool operator==(const InvalidAttributeValueDiagnostic&, const InvalidAttributeValueDiagnostic&) = default;
};

using LoweringDiagnostic = std::variant<MissingAttributeDiagnostic, InvalidAttributeValueDiagnostic>;

// The value of the element's first attribute named exactly `name`; when there is none, a missing-attribute
// diagnostic is appended and nothing is returned.
std::optional<std::string_view> find_required_attribute(const source_document::OrderedSourceDocument& document,
                                                        const source_document::OrderedSourceElement& element,
                                                        std::string_view name,
                                                        std::vector<LoweringDiagnostic>& diagnostics);

// The required attribute as a whole number up to 65535 (an optional '+', decimal digits, leading zeros allowed);
// a value that does not read appends an invalid-value diagnostic carrying it as written.
std::optional<std::uint16_t> read_required_u16_attribute(const source_document::OrderedSourceDocument& document,
                                                         const source_document::OrderedSourceElement& element,
                                                         std::string_view owner_label, std::string_view name,
                                                         std::vector<LoweringDiagnostic>& diagnostics);

InvalidAttributeValueDiagnostic new_attribute_value_diagnostic(const source_document::OrderedSourceDocument& document,
                                                               source_document::OrderedSourceDocumentSpan span,
                                                               std::string_view owner_label,
                                                               std::string_view attribute_name, std::string_view text);

// An optional '+' then one or more decimal digits and nothing else, at most `limit`; nothing otherwise.
std::optional<std::uint32_t> parse_unsigned_whole_number(std::string_view text, std::uint32_t limit);

}  // namespace kelvane_game_assets::world_definitions
