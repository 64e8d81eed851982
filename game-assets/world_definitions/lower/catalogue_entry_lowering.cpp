#include "game-assets/world_definitions/lower/catalogue_entry_lowering.hpp"
#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"

#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/entity_data_shared_attributes.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
namespace flags = catalogue_filter_flags;

namespace {

using Candidates = std::span<const std::string_view>;

constexpr std::pair<std::string_view, CatalogueCategory> kCategories[] = {
    {"animals", CatalogueCategory::Animals}, {"biomes", CatalogueCategory::Biomes},
    {"scenery", CatalogueCategory::Scenery}, {"facilities", CatalogueCategory::Facilities},
    {"fences", CatalogueCategory::Fences},   {"paths", CatalogueCategory::Paths},
    {"staff", CatalogueCategory::Staff},     {"tanks", CatalogueCategory::Tanks},
    {"shows", CatalogueCategory::Shows},     {"transport", CatalogueCategory::Transport},
};

tl::expected<CatalogueCategory, WorldDefinitionLoweringError> read_catalogue_category(
    const SourceDefinition& definition) {
    constexpr std::array<std::string_view, 1> kCategory = {"category"};
    const auto text = read_required_typed_field_text(definition, kCategory);
    if (!text)
        return tl::unexpected(text.error());
    const std::string word = normalize_source_key(*text);
    for (const auto& [category_word, category] : kCategories)
        if (word == category_word)
            return category;
    return tl::unexpected(
        new_world_definition_document_error_from_string(fmt::format("unknown catalogue category {}", word)));
}

// The object's tab: by its first catalogue-relevant declared type, else by its object kind code.
CatalogueCategory object_catalogue_category(const SourceDefinition& definition, std::uint8_t object_kind) {
    constexpr std::pair<std::string_view, CatalogueCategory> kByType[] = {
        {"animal", CatalogueCategory::Animals},    {"staff", CatalogueCategory::Staff},
        {"fence", CatalogueCategory::Fences},      {"gate", CatalogueCategory::Fences},
        {"path", CatalogueCategory::Paths},        {"curb", CatalogueCategory::Paths},
        {"tank", CatalogueCategory::Tanks},        {"showstage", CatalogueCategory::Shows},
        {"station", CatalogueCategory::Transport}, {"track", CatalogueCategory::Transport},
        {"vehicle", CatalogueCategory::Transport},
    };
    for (const auto& [type, category] : kByType)
        if (source_document_declares_type(definition, type))
            return category;
    // Shelter, food, water, donation box, bin, bench, facility and laboratory.
    switch (object_kind) {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 19:
            return CatalogueCategory::Facilities;
        default:
            return CatalogueCategory::Scenery;
    }
}

}  // namespace

std::optional<std::uint64_t> catalogue_filter_flag_bit(std::string_view word) {
    return catalogue_filter_bit(word);
}

tl::expected<void, WorldDefinitionLoweringError> lower_catalogue_document(const SourceDefinition& definition,
                                                                          LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 2> kKind = {"kind", "type"};
    constexpr std::array<std::string_view, 2> kFilters = {"filters", "flags"};
    constexpr std::array<std::string_view, 2> kSubject = {"definition", "subject"};
    constexpr std::array<std::string_view, 2> kNameKey = {"nameKey", "displayName"};
    constexpr std::array<std::string_view, 1> kIcon = {"icon"};

    CatalogueEntry entry;
    entry.kind_id = read_typed_field_stable_id(definition, kKind);
    entry.type_ids = {entry.kind_id};
    const auto filters = parse_source_flag_list(find_inherited_source_property(definition, Candidates(kFilters)),
                                                catalogue_filter_flag_bit);
    if (!filters)
        return tl::unexpected(filters.error());
    entry.filter_flags = static_cast<std::uint16_t>(*filters);
    entry.attributes = merge_entity_data_shared_attributes(definition);
    entry.id = stable_id_from_source_key(definition.key);
    entry.subject_definition_id = read_typed_field_stable_id(definition, kSubject);
    const auto category = read_catalogue_category(definition);
    if (!category)
        return tl::unexpected(category.error());
    entry.category = *category;
    entry.ui_sort = read_definition_ui_sort_order(definition);
    entry.type_name = source_binding_key_name(definition);
    entry.name_key_id = read_typed_field_stable_id(definition, kNameKey);
    entry.icon_id = read_typed_field_stable_id(definition, kIcon);
    fragment.catalogue.push_back(std::move(entry));
    return {};
}

void lower_object_catalogue_entry(const SourceDefinition& definition, std::uint8_t object_kind,
                                  const StableId& name_key_id, const StableId& icon_id,
                                  LoweredDefinitionFragment& fragment) {
    std::vector<std::string> type_names = collect_inherited_declared_types(definition);
    if (type_names.empty())
        type_names.emplace_back(definition.key);

    CatalogueEntry entry;
    entry.kind_id = stable_id_from_source_key(type_names.back());
    for (const std::string& name : type_names)
        entry.type_ids.push_back(stable_id_from_source_key(name));
    entry.category = object_catalogue_category(definition, object_kind);
    if (source_document_declares_type(definition, "animal"))
        entry.filter_flags = flags::kAdoptable;
    else if (source_document_declares_type(definition, "staff"))
        entry.filter_flags = flags::kHireable;
    else
        entry.filter_flags = flags::kPurchasable | flags::kBuildable;
    entry.ui_sort = read_definition_ui_sort_order(definition);
    entry.attributes = merge_entity_data_shared_attributes(definition);
    entry.id = stable_id_from_source_key(fmt::format("catalogue/{}", definition.key));
    entry.subject_definition_id = stable_id_from_source_key(definition.key);
    entry.type_name = source_binding_key_name(definition);
    entry.name_key_id = name_key_id;
    entry.icon_id = icon_id;
    fragment.catalogue.push_back(std::move(entry));
}

}  // namespace kelvane_game_assets::world_definitions::lower
