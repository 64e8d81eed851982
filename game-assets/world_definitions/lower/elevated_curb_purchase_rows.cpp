#include "game-assets/world_definitions/lower/elevated_curb_purchase_rows.hpp"

#include <string>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/entity_data_shared_attributes.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;

tl::expected<void, WorldDefinitionLoweringError> lower_elevated_curb_purchase_row(const SourceDefinition& definition,
                                                                                  LoweredDefinitionFragment& fragment) {
    if (!source_names_match_loosely(definition.element().name, "TQTypedBinder") ||
        !source_document_declares_type(definition, "elevatedcurb"))
        return {};
    if (const auto abstract = find_source_attribute_value(definition.element(), "abstract")) {
        const std::string word = normalize_source_key(*abstract);
        if (word == "1" || word == "true")
            return {};
    }

    const OrderedSourceElement* button = find_inherited_source_element(definition, "UIToggleButton");
    const OrderedSourceElement* icon = find_inherited_source_element(definition, "default");
    const auto image = icon ? find_source_attribute_value(*icon, "image") : std::nullopt;
    if (!button || !image)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "elevated-curb purchase row has no default icon"));
    StableId help_id;
    if (const OrderedSourceElement* help = find_inherited_source_element(definition, "UIHelpInfo"))
        if (const auto ids = find_source_attribute_value(*help, "ids"))
            help_id = stable_id_from_source_key(*ids);
    const auto template_name = find_source_attribute_value(*button, "template");
    if (!template_name || !source_names_match_loosely(*template_name, "elevatedcurbplacement"))
        return tl::unexpected(new_source_element_error_from_string(
            definition.document(), definition.element(),
            fmt::format("elevated-curb purchase row uses unsupported template {}", template_name.value_or(""))));

    CatalogueEntry entry;
    entry.attributes = merge_entity_data_shared_attributes(definition);
    entry.kind_id = stable_id_from_source_key("elevatedcurb");
    entry.type_ids = {entry.kind_id};
    entry.type_name = source_binding_key_name(definition);
    entry.id = stable_id_from_source_key(fmt::format("catalogue/elevatedcurb/{}", definition.key));
    entry.subject_definition_id = stable_id_from_source_key(definition.key);
    entry.name_key_id = help_id;
    entry.icon_id = stable_id_from_source_key(*image);
    entry.filter_flags = catalogue_filter_flags::kBuildable;
    entry.category = CatalogueCategory::Paths;
    fragment.catalogue.push_back(std::move(entry));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
