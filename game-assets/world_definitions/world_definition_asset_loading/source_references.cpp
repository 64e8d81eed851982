#include "game-assets/world_definitions/world_definition_asset_loading/source_references.hpp"

#include <array>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/authored_binder_type_references.hpp"
#include "game-assets/world_definitions/lower/definition_record_readers.hpp"
#include "game-assets/world_definitions/source_element_name_search.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 7> kReferenceAttributes = {
    "base", "extends", "inherit", "template", "parentType", "s_supportType", "s_curveSupportType"};

// The name after its last ':' (the whole name without one).
std::string_view last_colon_piece(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_ui_element_name(std::string_view element_name) {
    const std::string_view piece = last_colon_piece(element_name);
    return piece.size() >= 2 && equals_ignore_ascii_case(piece.substr(0, 2), "ui");
}

bool ends_with_xml(std::string_view text) {
    return text.size() >= 4 && equals_ignore_ascii_case(text.substr(text.size() - 4), ".xml");
}

// Whether the root names a gate: it holds "FAGate", or one of its "types" children holds a "gate".
bool declares_gate(const OrderedSourceElement& root) {
    if (source_element_contains_named(root, "FAGate"))
        return true;
    for (const OrderedSourceElement& child : root.child_elements()) {
        if (equals_ignore_ascii_case(child.name, "types") && source_element_contains_named(child, "gate"))
            return true;
    }
    return false;
}

void add_gate_collision_references(std::string_view document_key, const OrderedSourceElement& root,
                                   SourceReferenceSet& references) {
    std::set<AuthoredBinderTypeReference> gate_types;
    lower::collect_gate_open_passage_types(document_key, root, gate_types);
    for (const AuthoredBinderTypeReference& gate_type : gate_types)
        references.insert(
            SourceReference{gate_type.document, SourceReferenceKind::AuthoredBinderType, gate_type.type_name});
}

}  // namespace

void collect_attribute_references(std::string_view document_key, std::string_view element_name,
                                  std::span<const source_document::SourceAttribute> attributes,
                                  SourceReferenceSet& references) {
    for (const source_document::SourceAttribute& attribute : attributes) {
        bool matches = false;
        for (std::string_view name : kReferenceAttributes)
            matches = matches || equals_ignore_ascii_case(attribute.name, name);
        if (!matches)
            continue;
        // User-interface elements use "template" for their own layouts, not for definition documents.
        if (equals_ignore_ascii_case(attribute.name, "template") && is_ui_element_name(element_name))
            continue;
        const std::string_view value = kelvane_fpk::text::trim_white_space(attribute.value);
        if (!value.empty())
            references.insert(
                SourceReference{std::string(document_key), SourceReferenceKind::Document, std::string(value)});
    }
}

void collect_element_references(std::string_view document_key, const OrderedSourceElement& element,
                                SourceReferenceSet& references) {
    collect_attribute_references(document_key, element.name, element.attributes, references);
    const std::string_view piece = last_colon_piece(element.name);
    if (equals_ignore_ascii_case(piece, "fog") || equals_ignore_ascii_case(piece, "skylayers")) {
        for (const source_document::SourceAttribute& attribute : element.attributes) {
            if (!equals_ignore_ascii_case(attribute.name, "file"))
                continue;
            const std::string_view file = kelvane_fpk::text::trim_white_space(attribute.value);
            if (file.size() > 3 && ends_with_xml(file))
                references.insert(
                    SourceReference{std::string(document_key), SourceReferenceKind::Document, std::string(file)});
            break;
        }
    }
    for (const OrderedSourceElement& child : element.child_elements())
        collect_element_references(document_key, child, references);
}

SourceReferenceSet collect_source_references(std::span<const OrderedSourceDocument> documents) {
    SourceReferenceSet references;
    for (const OrderedSourceDocument& document : documents) {
        const std::string key = source_document::normalized_source_path_string(document);
        if (declares_gate(document.root))
            add_gate_collision_references(key, document.root, references);
        collect_attribute_references(key, document.root.name, document.root.attributes, references);
        for (const OrderedSourceElement& child : document.root.child_elements())
            collect_element_references(key, child, references);
    }
    return references;
}

}  // namespace kelvane_game_assets::world_definitions
