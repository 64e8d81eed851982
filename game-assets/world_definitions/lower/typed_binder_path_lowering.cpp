#include "game-assets/world_definitions/lower/typed_binder_path_lowering.hpp"

#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/economy_component_transactions.hpp"
#include "game-assets/world_definitions/lower/entity_data_shared_attributes.hpp"
#include "game-assets/world_definitions/lower/path_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/path_support_columns.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;

namespace {

constexpr std::uint8_t kPathObjectKind = 11;

bool is_abstract(const SourceDefinition& definition) {
    const auto abstract = find_source_attribute_value(definition.element(), "abstract");
    if (!abstract)
        return false;
    const std::string word = normalize_source_key(*abstract);
    return word == "1" || word == "true";
}

StableId descendant_attribute_id(const OrderedSourceElement* parent, std::string_view element_name,
                                 std::string_view attribute_name) {
    const OrderedSourceElement* element = parent ? find_source_descendant_element(*parent, element_name) : nullptr;
    if (!element)
        return {};
    const auto value = find_source_attribute_value(*element, attribute_name);
    return value ? stable_id_from_source_key(*value) : StableId{};
}

tl::expected<std::int32_t, WorldDefinitionLoweringError> read_path_cost_cents(const SourceDefinition& definition) {
    const OrderedSourceElement* economy = find_inherited_source_element(definition, "FAEconomyComponent");
    const auto cost = economy ? find_source_attribute_value(*economy, "cost") : std::nullopt;
    if (!cost)
        return 0;
    const auto dollars = source_document::parse_source_f64(*cost);
    if (!dollars)
        return tl::unexpected(
            new_source_element_error(definition.document(), definition.element(), "invalid authored path cost"));
    return dollars_to_stored_cents(*dollars, definition.document(), definition.element());
}

// The path record; the path is its own object.
tl::expected<PathDefinition, WorldDefinitionLoweringError> lower_binder_path_record(
    const SourceDefinition& definition, const OrderedSourceElement& surface, bool elevated,
    std::span<const SourceDefinition> set_definitions, const ModelSceneTable& model_scene_table,
    const DerivedDefinitionIndex* derived) {
    PathDefinition path;
    path.id = stable_id_from_source_key(definition.key);
    path.object_definition_id = path.id;
    constexpr std::array<std::string_view, 2> kTexture = {"texture", "textureName"};
    if (const auto texture = find_source_attribute_value(surface, kTexture))
        path.texture_id = stable_id_from_source_key(*texture);
    if (const auto curb = find_source_attribute_value(surface, "curb"))
        path.curb_id = stable_id_from_source_key(*curb);
    path.elevated = elevated;

    const auto width = read_terrain_decal_width_cm(definition, set_definitions, derived);
    if (!width)
        return tl::unexpected(width.error());
    path.width_cm = *width;
    if (const auto capacity = find_inherited_source_property(definition, "capacity")) {
        const auto read = parse_typed_field_u16(*capacity, definition.document(), definition.element(), "capacity");
        if (!read)
            return tl::unexpected(read.error());
        path.capacity = *read;
    }
    constexpr std::array<std::string_view, 2> kSpeed = {"speedPermille", "speedMultiplier"};
    const auto speed = read_typed_field_u16_or(definition, kSpeed, 1000);
    if (!speed)
        return tl::unexpected(speed.error());
    path.speed_permille = *speed;
    for (const auto& [attribute, column] : {std::pair{"s_supportTypes", &path.support_column},
                                            std::pair{"s_curveSupportType", &path.curve_support_column}}) {
        auto resolved = resolve_path_support_column(definition, model_scene_table, attribute);
        if (!resolved)
            return tl::unexpected(std::move(resolved.error()));
        *column = std::move(*resolved);
    }
    return path;
}

CatalogueEntry binder_path_catalogue_entry(const SourceDefinition& definition, const StableId& id,
                                           const StableId& help_id, const StableId& icon_id) {
    CatalogueEntry entry;
    const std::vector<std::string> types = collect_inherited_declared_types(definition);
    for (const std::string& type : types)
        entry.type_ids.push_back(stable_id_from_source_key(type));
    if (types.empty())
        entry.type_ids.push_back(id);
    entry.kind_id = types.empty() ? id : stable_id_from_source_key(types.back());
    entry.attributes = merge_entity_data_shared_attributes(definition);
    entry.ui_sort = read_definition_ui_sort_order(definition);
    entry.type_name = source_binding_key_name(definition);
    entry.id = stable_id_from_source_key(fmt::format("catalogue/path/{}", definition.key));
    entry.subject_definition_id = id;
    entry.name_key_id = help_id;
    entry.icon_id = icon_id;
    entry.filter_flags = catalogue_filter_flags::kBuildable;
    entry.category = CatalogueCategory::Paths;
    return entry;
}

bool asks_for_path_placement(const SourceDefinition& definition, bool elevated) {
    if (find_inherited_source_element_with_attribute(definition, "event", "msg", "FA_SETPLACEMENTPATH"))
        return true;
    return elevated &&
           find_inherited_source_element_with_attribute(definition, "event", "msg", "FA_SETPLACEMENTOBJECT");
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_typed_binder_path(
    const SourceDefinition& definition, std::span<const SourceDefinition> set_definitions,
    const ModelSceneTable& model_scene_table, LoweredDefinitionFragment& fragment,
    const DerivedDefinitionIndex* derived) {
    if (!source_names_match_loosely(definition.element().name, "TQTypedBinder") ||
        !source_document_declares_type(definition, "path") || source_document_declares_type(definition, "curb") ||
        is_abstract(definition))
        return {};
    const OrderedSourceElement* surface = find_inherited_source_element(definition, "FAPathElevated");
    const bool elevated = surface != nullptr;
    if (!surface)
        surface = find_inherited_source_element(definition, "FAPath");
    if (!surface)
        return {};

    const StableId id = stable_id_from_source_key(definition.key);
    const OrderedSourceElement* button = find_inherited_source_element(definition, "UIToggleButton");
    const StableId icon_id = descendant_attribute_id(button, "default", "image");
    const StableId help_id = descendant_attribute_id(button, "UIHelpInfo", "ids");
    const auto cost_cents = read_path_cost_cents(definition);
    if (!cost_cents)
        return tl::unexpected(cost_cents.error());

    auto path = lower_binder_path_record(definition, *surface, elevated, set_definitions, model_scene_table, derived);
    if (!path)
        return tl::unexpected(std::move(path.error()));
    fragment.paths.push_back(std::move(*path));

    ObjectDefinition object;
    object.id = id;
    object.names = definition_name_and_primary_types(definition);
    object.type_ids = collect_definition_type_id_set(definition);
    object.has_tricks = !collect_source_elements_across_types(definition, "FAAITrickComponent").empty();
    auto transactions = lower_economy_component_transactions(definition);
    if (!transactions)
        return tl::unexpected(std::move(transactions.error()));
    object.transactions = std::move(*transactions);
    object.help_id = help_id;
    object.icon_id = icon_id;
    object.price_cents = *cost_cents;
    object.object_kind = kPathObjectKind;
    fragment.objects.push_back(std::move(object));

    if (asks_for_path_placement(definition, elevated))
        fragment.catalogue.push_back(binder_path_catalogue_entry(definition, id, help_id, icon_id));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
