// The names of further documents that definition documents point at: type names in inheritance and support
// attributes, the XML files of fog and sky layers, and the collision types of gates. Gathering a definition's
// sources resolves and loads each one in turn.
#pragma once

#include <compare>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::world_definitions {

enum class SourceReferenceKind : std::uint8_t {
    // A path to another source document.
    Document = 0,
    // A binder type, found through the authored binder type index.
    AuthoredBinderType = 1,
};

struct SourceReference {
    // The referring document's lookup key.
    std::string document_key;
    SourceReferenceKind kind = SourceReferenceKind::Document;
    // As extracted: trimmed where the rule says so, letter case kept.
    std::string name;

    // By document key, then kind, then name, texts byte-wise.
    friend auto operator<=>(const SourceReference&, const SourceReference&) = default;
};

// The gathering's worklist: each reference once, consumed from the smallest.
using SourceReferenceSet = std::set<SourceReference>;

// The references of the documents, in one set. Per document: the gate collision types (when the root is or holds
// "FAGate", or a "types" child of it holds a "gate"), the root's own attributes, then every element below the
// root. Pure.
SourceReferenceSet collect_source_references(std::span<const source_document::OrderedSourceDocument> documents);

// Adds a Document reference for each non-blank reference attribute ("base", "extends", "inherit", "parentType",
// "s_supportType", "s_curveSupportType", and "template" unless the element's last ":" piece starts with "ui"),
// names compared ignoring ASCII case, values trimmed.
void collect_attribute_references(std::string_view document_key, std::string_view element_name,
                                  std::span<const source_document::SourceAttribute> attributes,
                                  SourceReferenceSet& references);

// The element's attribute references, the ".xml" file of a "fog" or "skylayers" element (by the last ":" piece of
// its name; only its first "file" attribute counts), then the same for every element below it.
void collect_element_references(std::string_view document_key, const source_document::OrderedSourceElement& element,
                                SourceReferenceSet& references);

}  // namespace kelvane_game_assets::world_definitions
