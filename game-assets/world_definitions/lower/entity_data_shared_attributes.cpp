#include "game-assets/world_definitions/lower/entity_data_shared_attributes.hpp"

#include <array>
#include <map>
#include <string_view>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using source_document::OrderedSourceElement;

namespace {

constexpr std::string_view kEntityDataShared = "TQAIEntityDataShared";

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        c = ascii_lower(c);
    return lowered;
}

// "b_…" and "s_…" flags and settings, and "biome"; "f_" numbers and everything else stay out.
bool takes_part(std::string_view name) {
    if (name.size() >= 2 && name[1] == '_' && (ascii_lower(name[0]) == 'b' || ascii_lower(name[0]) == 's'))
        return true;
    return ascii_lowered(name) == "biome";
}

}  // namespace

std::vector<SharedAttribute> merge_entity_data_shared_attributes(const SourceDefinition& definition) {
    std::map<std::string, std::string_view> merged;
    for (const OrderedSourceElement* element : collect_all_source_elements_across_types(definition, kEntityDataShared))
        for (const source_document::SourceAttribute& attribute : element->attributes)
            if (takes_part(attribute.name))
                merged.try_emplace(ascii_lowered(attribute.name), attribute.value.view());
    std::vector<SharedAttribute> attributes;
    for (const auto& [name, value] : merged)
        if (!value.empty())
            attributes.push_back(SharedAttribute{name, std::string(value)});
    return attributes;
}

std::string read_definition_ui_sort_order(const SourceDefinition& definition) {
    for (const OrderedSourceElement* element : collect_all_source_elements_across_types(definition, kEntityDataShared))
        if (const auto sort = find_source_attribute_value(*element, "s_uisort"))
            return std::string(*sort);
    constexpr std::array<std::string_view, 4> kCandidates = {"s_uisort", "uiSort", "sortOrder", "order"};
    return std::string(find_inherited_source_property(definition, kCandidates).value_or(""));
}

std::string source_binding_key_name(const SourceDefinition& definition) {
    constexpr std::array<std::string_view, 5> kCandidates = {"binderType", "typeName", "entityName", "id", "key"};
    return std::string(find_source_attribute_value(definition.element(), kCandidates).value_or(definition.key));
}

}  // namespace kelvane_game_assets::world_definitions::lower
