// The errors of the behaviour auxiliary document lowering (tricks, fossil-finding mode and puzzle manager, gesture
// and emoticon documents), their textual form, and the small attribute readers that report into a request's list.
// Unlike the entity lowering, this lowering gathers every error of a request before it fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions {

struct UnsupportedRoot {
    std::string root;

    friend bool operator==(const UnsupportedRoot&, const UnsupportedRoot&) = default;
};

struct MissingField {
    std::string owner;
    std::string field;

    friend bool operator==(const MissingField&, const MissingField&) = default;
};

struct InvalidField {
    std::string owner;
    std::string field;
    std::string value;

    friend bool operator==(const InvalidField&, const InvalidField&) = default;
};

struct UnsupportedChild {
    std::string owner;
    std::string child;

    friend bool operator==(const UnsupportedChild&, const UnsupportedChild&) = default;
};

struct DuplicateDefinition {
    std::string kind;
    kelvane_game_data::stable_id::StableId id;

    friend bool operator==(const DuplicateDefinition&, const DuplicateDefinition&) = default;
};

using BehaviorAuxiliaryErrorKind =
    std::variant<UnsupportedRoot, MissingField, InvalidField, UnsupportedChild, DuplicateDefinition>;

struct BehaviorAuxiliaryLoweringError {
    // The element the error is about; absent for errors about a whole document or set.
    std::optional<source_document::OrderedSourceDocumentSpan> span;
    // The document's normalized path; empty for errors that concern several documents.
    std::string path;
    BehaviorAuxiliaryErrorKind kind;

    friend bool operator==(const BehaviorAuxiliaryLoweringError&, const BehaviorAuxiliaryLoweringError&) = default;
};

using BehaviorAuxiliaryErrors = std::vector<BehaviorAuxiliaryLoweringError>;

// The kind as `Variant { field: value, ... }`: texts quoted with escapes, ids as `AssetId([b0, b1, ...])` in
// decimal bytes.
std::string render_behavior_auxiliary_error_kind(const BehaviorAuxiliaryErrorKind& kind);

BehaviorAuxiliaryLoweringError new_missing_field_error(const source_document::OrderedSourceDocument& document,
                                                       std::optional<source_document::OrderedSourceDocumentSpan> span,
                                                       std::string_view owner, std::string_view field);

BehaviorAuxiliaryLoweringError new_invalid_field_error(const source_document::OrderedSourceDocument& document,
                                                       source_document::OrderedSourceDocumentSpan span,
                                                       std::string_view owner, std::string_view field,
                                                       std::string_view value);

// The first child element named exactly `name`, or null.
const source_document::OrderedSourceElement* find_child_element_exact(
    const source_document::OrderedSourceElement& element, std::string_view name);

// Iteration over a child list that yields, for each element child whose name is none of the allowed names
// (exact match; an empty list allows nothing), an `UnsupportedChild` error with the child's span.
struct UnsupportedChildScan {
    std::span<const source_document::OrderedSourceNode> remaining;
    const source_document::OrderedSourceDocument* document = nullptr;
    std::string_view owner;
    std::span<const std::string_view> allowed;
};

std::optional<BehaviorAuxiliaryLoweringError> next_unsupported_child_error(UnsupportedChildScan& scan);

// Every error of `next_unsupported_child_error` over the element's children, in document order.
BehaviorAuxiliaryErrors collect_unsupported_child_errors(const source_document::OrderedSourceDocument& document,
                                                         const source_document::OrderedSourceElement& element,
                                                         std::string_view owner,
                                                         std::span<const std::string_view> allowed);

// The value of the element's first attribute named exactly `name`; when absent, `MissingField` (the element's
// name, the attribute) with the element's span is appended.
std::optional<std::string_view> read_required_attribute(const source_document::OrderedSourceDocument& document,
                                                        const source_document::OrderedSourceElement& element,
                                                        std::string_view name, BehaviorAuxiliaryErrors& errors);

// The required attribute as 0 to 65535: an optional "+" and decimal digits, leading zeros allowed. Any other text
// appends `InvalidField` (owner, attribute, the text as written).
std::optional<std::uint16_t> read_required_u16_attribute(const source_document::OrderedSourceDocument& document,
                                                         const source_document::OrderedSourceElement& element,
                                                         std::string_view owner, std::string_view name,
                                                         BehaviorAuxiliaryErrors& errors);

// The required attribute as signed 16.16 fixed point: a standard decimal number times 65536, rounded half away
// from zero, that must be finite and fit 32 bits; otherwise `InvalidField` as above.
std::optional<std::int32_t> read_required_q16_attribute(const source_document::OrderedSourceDocument& document,
                                                        const source_document::OrderedSourceElement& element,
                                                        std::string_view owner, std::string_view name,
                                                        BehaviorAuxiliaryErrors& errors);

// Whether the root or any element below it has the name, ASCII letters compared without regard to case.
bool source_document_names_element(const source_document::OrderedSourceDocument& document, std::string_view name);

// An optional "+" then one or more decimal digits and nothing else, at most `limit`; nothing otherwise.
std::optional<std::uint32_t> parse_unsigned_whole_number(std::string_view text, std::uint32_t limit);

}  // namespace kelvane_game_assets::world_definitions
