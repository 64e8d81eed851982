#include "game-assets/world_definitions/lower/shared_source_searches.hpp"

#include <string>

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;
using source_document::OrderedSourceNode;
using source_document::SourceChildElements;

std::vector<StableId> child_element_name_ids(const OrderedSourceElement* element) {
    std::vector<StableId> ids;
    if (!element)
        return ids;
    for (const OrderedSourceElement& child : element->child_elements())
        ids.push_back(stable_id_from_name(normalize_source_key(child.name)));
    return ids;
}

std::optional<std::string_view> find_first_element_attribute(std::span<const OrderedSourceElement* const> elements,
                                                             std::string_view attribute_name) {
    for (const OrderedSourceElement* element : elements)
        if (const auto value = find_source_attribute_value(*element, attribute_name))
            return value;
    return std::nullopt;
}

const OrderedSourceElement* find_token_list_child(std::span<const OrderedSourceNode> children) {
    for (const OrderedSourceElement& child : SourceChildElements(children))
        if (source_names_match_loosely(child.name, "TQAITokenList"))
            return &child;
    return nullptr;
}

namespace {

bool is_concrete_definition_declaring(const SourceDefinition& definition, std::string_view type_name) {
    if (definition.key == type_name || !source_document_declares_type(definition, type_name))
        return false;
    if (const auto abstract = find_source_attribute_value(definition.element(), "abstract")) {
        const std::string word = normalize_source_key(*abstract);
        if (word == "1" || word == "true")
            return false;
    }
    return true;
}

}  // namespace

std::optional<SourceDefinition> find_concrete_definition_declaring_type(std::span<const SourceDefinition> definitions,
                                                                        std::string_view type_name) {
    for (const SourceDefinition& definition : definitions)
        if (is_concrete_definition_declaring(definition, type_name))
            return definition;
    return std::nullopt;
}

std::optional<SourceDefinition> find_concrete_definition_declaring_type(const DerivedDefinitionIndex& definitions,
                                                                        std::string_view type_name) {
    for (const std::size_t position : definitions.positions_deriving_from(type_name))
        if (is_concrete_definition_declaring(definitions.candidates()[position], type_name))
            return definitions.candidates()[position];
    return std::nullopt;
}

std::vector<std::vector<TextureReplacementGroup>> collect_replacement_set_groups(
    std::span<const OrderedSourceElement* const> replacement_sets) {
    std::vector<std::vector<TextureReplacementGroup>> sets;
    for (const OrderedSourceElement* set : replacement_sets) {
        std::vector<TextureReplacementGroup> groups = read_texture_replacement_groups(*set);
        if (!groups.empty())
            sets.push_back(std::move(groups));
    }
    return sets;
}

namespace quality_tier_detail {

std::optional<QualityTier> quality_tier_of_name(std::string_view name) noexcept {
    if (name == "low")
        return QualityTier::Low;
    if (name == "medium")
        return QualityTier::Medium;
    if (name == "high")
        return QualityTier::High;
    return std::nullopt;
}

std::span<const OrderedSourceNode> first_child_children_named(const OrderedSourceElement& element,
                                                              std::string_view name) noexcept {
    for (const OrderedSourceElement& child : element.child_elements())
        if (kelvane_fpk::archive::equals_ignore_ascii_case(child.name, name))
            return child.children;
    return {};
}

}  // namespace quality_tier_detail

}  // namespace kelvane_game_assets::world_definitions::lower
