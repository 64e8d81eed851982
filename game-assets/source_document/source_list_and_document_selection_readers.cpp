#include "game-assets/source_document/source_list_and_document_selection_readers.hpp"

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/source_document/definition_source_document_classification.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/source_element_name_search.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::source_document {
namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;

using kelvane_game_data::stable_id::normalize_source_key;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;

bool is_list_separator(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == ',' || c == ';';
}

bool is_create_list(const OrderedSourceNode& node) {
    const OrderedSourceElement* element = node.as_element();
    return element != nullptr && normalize_source_key(element->name) == "createlist";
}

CreateListEntry create_list_entry(const OrderedSourceElement& entry) {
    return CreateListEntry{
        stable_id_from_source_key(entry.name),
        parse_detach_destination(world_definitions::lower::find_source_attribute_value(entry, "destination"))};
}

}  // namespace

std::optional<StableId> next_source_list_stable_id(SourceListCursor& cursor) {
    const std::string_view text = cursor.text;
    while (cursor.position < text.size()) {
        while (cursor.position < text.size() && is_list_separator(text[cursor.position]))
            ++cursor.position;
        const std::size_t start = cursor.position;
        while (cursor.position < text.size() && !is_list_separator(text[cursor.position]))
            ++cursor.position;
        if (cursor.position > start)
            return stable_id_from_source_key(text.substr(start, cursor.position - start));
    }
    return std::nullopt;
}

CreateListDestination parse_detach_destination(std::optional<std::string_view> value) {
    if (!value)
        return CreateListDestination{};
    const std::string key = normalize_source_key(*value);
    if (key == "kill")
        return {CreateListDestination::Kind::Kill, {}};
    if (key == "drop")
        return {CreateListDestination::Kind::Drop, {}};
    if (key == "fall")
        return {CreateListDestination::Kind::Fall, {}};
    return {CreateListDestination::Kind::Named, stable_id_from_name(key)};
}

const OrderedSourceElement* CreateListCursor::next_create_list_element() {
    while (front_ < back_) {
        const OrderedSourceNode& node = nodes_[front_++];
        if (is_create_list(node))
            return node.as_element();
    }
    return nullptr;
}

const OrderedSourceElement* CreateListCursor::next_back_create_list_element() {
    while (back_ > front_) {
        const OrderedSourceNode& node = nodes_[--back_];
        if (is_create_list(node))
            return node.as_element();
    }
    return nullptr;
}

std::optional<CreateListEntry> CreateListCursor::next() {
    for (;;) {
        if (front_inner_) {
            Inner& inner = *front_inner_;
            while (inner.front < inner.back) {
                if (const OrderedSourceElement* entry = inner.children[inner.front++].as_element())
                    return create_list_entry(*entry);
            }
            front_inner_.reset();
        }
        const OrderedSourceElement* list = next_create_list_element();
        if (list == nullptr)
            break;
        front_inner_ = Inner{list->children, 0, list->children.size()};
    }
    // The outer sequence is used up: what remains is in the list being read from the back.
    if (back_inner_) {
        Inner& inner = *back_inner_;
        while (inner.front < inner.back) {
            if (const OrderedSourceElement* entry = inner.children[inner.front++].as_element())
                return create_list_entry(*entry);
        }
        back_inner_.reset();
    }
    return std::nullopt;
}

std::optional<CreateListEntry> CreateListCursor::next_back() {
    for (;;) {
        if (back_inner_) {
            Inner& inner = *back_inner_;
            while (inner.back > inner.front) {
                if (const OrderedSourceElement* entry = inner.children[--inner.back].as_element())
                    return create_list_entry(*entry);
            }
            back_inner_.reset();
        }
        const OrderedSourceElement* list = next_back_create_list_element();
        if (list == nullptr)
            break;
        back_inner_ = Inner{list->children, 0, list->children.size()};
    }
    if (front_inner_) {
        Inner& inner = *front_inner_;
        while (inner.back > inner.front) {
            if (const OrderedSourceElement* entry = inner.children[--inner.back].as_element())
                return create_list_entry(*entry);
        }
        front_inner_.reset();
    }
    return std::nullopt;
}

std::optional<OrderedSourceDocument> next_photo_mode_source_document(PhotoModeDocumentCursor& cursor) {
    while (cursor.position < cursor.documents.size()) {
        const OrderedSourceDocument& document = cursor.documents[cursor.position++];
        const bool same_key = normalized_source_path_string(document) == cursor.target_key;
        bool matches = false;
        if (same_key) {
            matches = equals_ignore_ascii_case(document.root.name, "faphotomode");
            for (const auto& child : document.root.child_elements()) {
                matches = matches || world_definitions::source_element_contains_named(child, "FAPhotoMode");
            }
            const std::string_view key = cursor.target_key;
            matches =
                matches || (key.size() >= 15 && key.starts_with("locations/") && key.ends_with("initiallocs.xml"));
        }
        if (!matches) {
            using Class = DefinitionSourceDocumentClass;
            const Class found = classify_definition_source_document(document);
            matches = found == Class::EntityDefinitions || found == Class::WorldSettings || found == Class::Managers ||
                      found == Class::BindersAndExpansionInfo;
        }
        if (matches)
            return OrderedSourceDocument{document.path, clone_source_element(document.root), document.kind};
    }
    return std::nullopt;
}

OrderedSourceElement clone_source_element(const OrderedSourceElement& element) {
    OrderedSourceElement copy;
    copy.name = element.name;
    copy.attributes = element.attributes;
    copy.children.reserve(element.children.size());
    for (const OrderedSourceNode& child : element.children) {
        switch (child.kind()) {
            case OrderedSourceNode::Kind::Text:
                copy.children.push_back(OrderedSourceNode::text(*child.as_text()));
                break;
            case OrderedSourceNode::Kind::Element:
                copy.children.push_back(OrderedSourceNode::element(clone_source_element(*child.as_element())));
                break;
            case OrderedSourceNode::Kind::Comment:
                copy.children.push_back(OrderedSourceNode::comment());
                break;
            case OrderedSourceNode::Kind::ProcessingInstruction:
                copy.children.push_back(OrderedSourceNode::processing_instruction());
                break;
        }
    }
    copy.span = element.span;
    return copy;
}

}  // namespace kelvane_game_assets::source_document
