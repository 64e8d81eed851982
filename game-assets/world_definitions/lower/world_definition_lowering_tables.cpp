#include "game-assets/world_definitions/lower/world_definition_lowering_tables.hpp"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/bestiary_source_lowering.hpp"
#include "game-assets/world_definitions/lower/biome_definition_source_lowering.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/definition_set_special_records.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "game-assets/world_definitions/lower/show_and_training_source_lowering/trick_catalogue_and_fossil_placement_assembly.hpp"
#include "game-assets/world_definitions/lower/show_editor_presentation_and_show_timer_lowering.hpp"
#include "game-assets/world_definitions/lower/show_platform_upgrade_source_lowering.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceDocument;

using LoweringResult = tl::expected<void, WorldDefinitionLoweringError>;

// What the assembly settles itself rather than through the fragment merge.
struct AssemblyValues {
    std::optional<TankEditPolicy> tank_edit_policy;
    std::optional<SimulationTimingDefinition> simulation_timing;
    std::optional<CleanlinessPolicy> cleanliness_policy;
    std::optional<GroundViewingPolicy> ground_viewing;
    std::optional<ZooAdmissionPolicy> zoo_admission;
    std::vector<UnsupportedDefinitionSource> unbound;
};

template <class Value>
void take_latest(std::optional<Value>& into, std::optional<Value>& from) {
    if (from)
        into = std::move(from);
    from.reset();
}

// Moves out of the fragment what the assembly settles itself.
LoweringResult take_assembly_values(LoweredDefinitionFragment& fragment, AssemblyValues& values) {
    if (fragment.tank_edit_policy) {
        if (values.tank_edit_policy)
            return tl::unexpected(
                new_world_definition_document_error("duplicate resolved TerrDeformationUI tank edit policy"));
        take_latest(values.tank_edit_policy, fragment.tank_edit_policy);
    }
    if (fragment.unsupported_source) {
        values.unbound.push_back(std::move(*fragment.unsupported_source));
        fragment.unsupported_source.reset();
    }
    take_latest(values.simulation_timing, fragment.simulation_timing);
    take_latest(values.cleanliness_policy, fragment.cleanliness_policy);
    take_latest(values.ground_viewing, fragment.ground_viewing);
    take_latest(values.zoo_admission, fragment.zoo_admission);
    return {};
}

// The show intervals of manager definitions anywhere in the set, while the show scheduling has none yet.
LoweringResult read_show_manager_intervals(std::span<const SourceDefinition> definitions,
                                           WorldDefinitionLoweringAccumulator& merged) {
    if (!merged.definition.show_scheduling)
        return {};
    for (const SourceDefinition& definition : definitions) {
        if (merged.show_presentation_interval_nanos && merged.show_editor_interval_nanos)
            return {};
        const std::string type_name = normalize_source_key(source_definition_type_name(definition));
        if (type_name == "fashowtimermanager" && !merged.show_presentation_interval_nanos) {
            LoweredDefinitionFragment timer;
            if (auto read = lower_show_timer_manager(definition, timer); !read)
                return read;
            merged.show_presentation_interval_nanos = timer.show_presentation_interval_nanos;
        } else if (type_name == "fashowmixermanager" && !merged.show_editor_interval_nanos) {
            constexpr std::string_view kUpdate = "update";
            const auto seconds = read_required_typed_field_f64(definition, std::span(&kUpdate, 1));
            if (!seconds)
                return tl::unexpected(seconds.error());
            const auto nanos = seconds_to_stored_duration_nanos(*seconds, definition.document(), definition.element());
            if (!nanos)
                return tl::unexpected(nanos.error());
            merged.show_editor_interval_nanos = *nanos;
        }
    }
    return {};
}

bool is_show_platform_document(std::string_view path) {
    return path.ends_with("entities/objects/buildings/ai/showplatform_mm.xml");
}

// The upgrade prices of the requested show platform document; absent for any other request.
tl::expected<std::optional<ShowPlatformUpgrades>, WorldDefinitionLoweringError> read_show_platform_upgrades(
    std::span<const OrderedSourceDocument* const> primary_documents) {
    ShowPlatformUpgradeCosts costs;
    const OrderedSourceDocument* last = nullptr;
    for (const OrderedSourceDocument* document : primary_documents) {
        if (!is_show_platform_document(source_document::normalized_source_path_string(*document)))
            continue;
        if (auto collected = collect_show_platform_upgrade_costs(*document, document->root, costs); !collected)
            return tl::unexpected(std::move(collected.error()));
        last = document;
    }
    if (last == nullptr)
        return std::nullopt;
    auto upgrades = show_platform_upgrades_from_costs(costs);
    if (!upgrades)
        return tl::unexpected(new_source_element_error(
            *last, last->root, "show platform must define both purchasecanopy and purchaseTV transactions"));
    return upgrades;
}

WorldDefinitionLoweringError unbound_sources_error(const std::vector<UnsupportedDefinitionSource>& unbound) {
    std::string descriptions;
    for (const UnsupportedDefinitionSource& source : unbound) {
        if (!descriptions.empty())
            descriptions += ", ";
        descriptions += source.type_name;
        if (source.message != kUnsupportedDefinitionSourceMessage)
            descriptions += fmt::format(" ({})", source.message);
    }
    const UnsupportedDefinitionSource& first = unbound.front();
    return WorldDefinitionLoweringError{
        first.path,
        fmt::format("{} source roots/facts have no typed world-definition binding: {}", unbound.size(), descriptions),
        first.span};
}

}  // namespace

tl::expected<WorldDefinitionAsset, WorldDefinitionLoweringError> lower_world_definition_tables(
    std::span<const OrderedSourceDocument* const> documents, std::string_view requested_path,
    const BehaviorAuxiliaryDefinitions& auxiliary, const ModelSceneTable& model_scenes,
    std::array<std::uint64_t, 2> catalogue_source) {
    auto index = resolve_indexed_inherited_binding(documents, kNestedDefinitionTypes);
    if (!index)
        return tl::unexpected(std::move(index.error()));
    std::vector<SourceDefinition> definitions;
    definitions.reserve(index->size());
    for (const auto& [key, entry] : *index)
        definitions.push_back(SourceDefinition{key, &*index, entry});

    // Each document's path is compared once, not once per definition.
    std::unordered_set<const OrderedSourceDocument*> requested_documents;
    std::vector<const OrderedSourceDocument*> primary_documents;
    for (const OrderedSourceDocument* document : documents)
        if (source_document::normalized_source_path_string(*document) == requested_path) {
            requested_documents.insert(document);
            primary_documents.push_back(document);
        }
    std::vector<SourceDefinition> primary_definitions;
    for (const SourceDefinition& definition : definitions)
        if (requested_documents.contains(&definition.document()))
            primary_definitions.push_back(definition);

    auto tranquilizer_mode = read_tranquilizer_mode_settings(primary_definitions);
    if (!tranquilizer_mode)
        return tl::unexpected(std::move(tranquilizer_mode.error()));
    const auto viewing_area = read_viewing_area_slots(definitions);
    if (!viewing_area)
        return tl::unexpected(viewing_area.error());
    auto show_platform_upgrades = read_show_platform_upgrades(primary_documents);
    if (!show_platform_upgrades)
        return tl::unexpected(std::move(show_platform_upgrades.error()));

    // One index of derived definitions for the whole set keeps the searches for them linear.
    const DerivedDefinitionIndex derived(definitions);
    std::vector<LoweredDefinitionFragment> fragments;
    fragments.reserve(primary_definitions.size());
    for (const SourceDefinition& definition : primary_definitions) {
        auto fragment =
            lower_source_definition(LoweringContext{definition, definitions, *viewing_area ? &**viewing_area : nullptr,
                                                    &model_scenes, catalogue_source, &derived});
        if (!fragment)
            return tl::unexpected(std::move(fragment.error()));
        fragments.push_back(std::move(*fragment));
    }

    WorldDefinitionLoweringAccumulator merged;
    if (is_initial_locations_path(requested_path))
        if (auto read = read_initial_locations(primary_documents, merged.definition.locations); !read)
            return tl::unexpected(std::move(read.error()));
    auto detail_placement = read_terrain_detail_placement(primary_documents);
    if (!detail_placement)
        return tl::unexpected(std::move(detail_placement.error()));
    merged.definition.biome_detail_placement = std::move(*detail_placement);

    AssemblyValues values;
    for (LoweredDefinitionFragment& fragment : fragments) {
        if (auto taken = take_assembly_values(fragment, values); !taken)
            return tl::unexpected(std::move(taken.error()));
        if (auto merge = merge_lowered_definition_fragment(merged, std::move(fragment)); !merge)
            return tl::unexpected(std::move(merge.error()));
    }
    fragments.clear();

    if (auto intervals = read_show_manager_intervals(definitions, merged); !intervals)
        return tl::unexpected(std::move(intervals.error()));
    if (auto biomes = apply_biome_object_documents(documents, merged.definition.biomes); !biomes)
        return tl::unexpected(std::move(biomes.error()));
    const bool all_help_entries = requested_path.starts_with("ui/bestiary/entries/");
    if (auto help = lower_help_entry_documents(all_help_entries ? documents : primary_documents, merged); !help)
        return tl::unexpected(std::move(help.error()));
    if (auto tricks = assemble_tricks_and_fossil_placement(auxiliary, merged.definition); !tricks)
        return tl::unexpected(std::move(tricks.error()));
    merged.definition.tank_edit_policy = std::move(values.tank_edit_policy);
    if (!values.unbound.empty())
        return tl::unexpected(unbound_sources_error(values.unbound));
    if (auto checked = reject_duplicate_definition_ids(merged); !checked)
        return tl::unexpected(std::move(checked.error()));

    WorldDefinitionAsset asset = finalize_lowered_world_definition(std::move(merged));
    asset.simulation_timing = std::move(values.simulation_timing);
    asset.cleanliness_policy = std::move(values.cleanliness_policy);
    asset.ground_viewing = std::move(values.ground_viewing);
    asset.zoo_admission = std::move(values.zoo_admission);
    asset.tranquilizer_mode = std::move(*tranquilizer_mode);
    asset.show_platform_upgrades = std::move(*show_platform_upgrades);
    return asset;
}

}  // namespace kelvane_game_assets::world_definitions::lower
