#include "game-assets/world_definitions/lower/fence_catalogue_entry.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/entity_data_shared_attributes.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;

namespace {

// The id of the attribute of the button's descendant so named; all-zero when either is missing.
StableId button_descendant_id(const OrderedSourceElement& button, std::string_view element_name,
                              std::string_view attribute_name) {
    const OrderedSourceElement* element = find_source_descendant_element(button, element_name);
    if (!element)
        return {};
    const auto value = find_source_attribute_value(*element, attribute_name);
    return value ? stable_id_from_source_key(*value) : StableId{};
}

}  // namespace

void lower_fence_catalogue_entry(const SourceDefinition& definition, const OrderedSourceElement& button,
                                 const StableId& subject, LoweredDefinitionFragment& fragment) {
    std::vector<std::string> type_names = collect_inherited_declared_types(definition);
    if (type_names.empty())
        type_names.emplace_back(definition.key);

    CatalogueEntry entry;
    entry.kind_id = stable_id_from_source_key(type_names.back());
    for (const std::string& name : type_names)
        entry.type_ids.push_back(stable_id_from_source_key(name));
    entry.id = stable_id_from_source_key(fmt::format("catalogue/fence/{}", definition.key));
    entry.attributes = merge_entity_data_shared_attributes(definition);
    entry.ui_sort = read_definition_ui_sort_order(definition);
    entry.type_name = source_binding_key_name(definition);
    entry.subject_definition_id = subject;
    entry.name_key_id = button_descendant_id(button, "UIHelpInfo", "ids");
    entry.icon_id = button_descendant_id(button, "default", "image");
    entry.filter_flags = catalogue_filter_flags::kBuildable;
    entry.category = CatalogueCategory::Fences;
    fragment.catalogue.push_back(std::move(entry));
}

}  // namespace kelvane_game_assets::world_definitions::lower
