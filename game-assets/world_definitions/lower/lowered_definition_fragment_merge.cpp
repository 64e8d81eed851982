#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::StableId;

EnvironmentDefinition& environment_entry(std::vector<EnvironmentDefinition>& environments, const StableId& key) {
    const auto found = std::find_if(environments.begin(), environments.end(),
                                    [&](const EnvironmentDefinition& entry) { return entry.id == key; });
    if (found != environments.end())
        return *found;
    EnvironmentDefinition fresh;
    fresh.id = key;
    return environments.emplace_back(std::move(fresh));
}

template <class Record>
void append_records(std::vector<Record>& into, std::vector<Record>& from) {
    into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Environments are combined by key so that sky, light and quality documents can all add to one environment: lists
// appended, a named fog or initial weather and a written wind range replacing what the entry held.
void append_records(std::vector<EnvironmentDefinition>& into, std::vector<EnvironmentDefinition>& from) {
    for (EnvironmentDefinition& entry : from) {
        EnvironmentDefinition& merged = environment_entry(into, entry.id);
        if (entry.fog_id != StableId{})
            merged.fog_id = entry.fog_id;
        append_records(merged.light_keyframes, entry.light_keyframes);
        append_records(merged.fog_keyframes, entry.fog_keyframes);
        append_records(merged.sky_keyframes, entry.sky_keyframes);
        append_records(merged.weather_ids, entry.weather_ids);
        append_records(merged.weather_transitions, entry.weather_transitions);
        append_records(merged.ambient_spawn_ids, entry.ambient_spawn_ids);
        append_records(merged.fog_keys, entry.fog_keys);
        append_records(merged.environment_maps, entry.environment_maps);
        append_records(merged.sky_layer_models, entry.sky_layer_models);
        append_records(merged.light_samples, entry.light_samples);
        if (entry.initial_weather_id != StableId{})
            merged.initial_weather_id = entry.initial_weather_id;
        if (entry.minimum_wind_mps != 0.0F || entry.maximum_wind_mps != 0.0F) {
            merged.minimum_wind_mps = entry.minimum_wind_mps;
            merged.maximum_wind_mps = entry.maximum_wind_mps;
        }
    }
}

template <class Value>
tl::expected<void, WorldDefinitionLoweringError> take_singleton(std::optional<Value>& into, std::optional<Value>& from,
                                                                std::string_view slot_name) {
    if (!from)
        return {};
    if (into)
        return tl::unexpected(
            new_world_definition_document_error_from_string(fmt::format("duplicate resolved {}", slot_name)));
    into = std::move(from);
    return {};
}

template <class Record>
bool sort_and_find_duplicate(std::vector<Record>& records) {
    if (records.size() < 2)
        return false;
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
    return std::adjacent_find(records.begin(), records.end(),
                              [](const Record& a, const Record& b) { return a.id == b.id; }) != records.end();
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> merge_lowered_definition_fragment(
    WorldDefinitionLoweringAccumulator& accumulated, LoweredDefinitionFragment&& fragment) {
    WorldDefinitionAsset& into = accumulated.definition;
#define KELVANE_APPEND_FRAGMENT_LIST(kind, list, Record) append_records(into.list, fragment.list);
    KELVANE_WORLD_DEFINITION_RECORD_LISTS(KELVANE_APPEND_FRAGMENT_LIST)
#undef KELVANE_APPEND_FRAGMENT_LIST

    // Singletons in a fixed order, so that the first conflict reported does not depend on the fragment.
#define KELVANE_TAKE_SINGLETON(member, name)                                     \
    if (auto taken = take_singleton(into.member, fragment.member, name); !taken) \
        return taken;
    KELVANE_TAKE_SINGLETON(staff_manager, "staff_manager")
    KELVANE_TAKE_SINGLETON(fossil_placement, "fossil_placement")
    KELVANE_TAKE_SINGLETON(guest_generation, "guest_generation")
    KELVANE_TAKE_SINGLETON(behavior_selection_policy, "behavior_selection_policy")
    KELVANE_TAKE_SINGLETON(need_adjustment, "need_adjustment")
    KELVANE_TAKE_SINGLETON(tank_surface_policy, "tank_surface_policy")
    KELVANE_TAKE_SINGLETON(tank_depth_policy, "tank_depth_policy")
    KELVANE_TAKE_SINGLETON(tank_edit_policy, "tank_edit_policy")
    KELVANE_TAKE_SINGLETON(show_presentation, "show_presentation")
    KELVANE_TAKE_SINGLETON(show_scheduling, "show_scheduling")
    KELVANE_TAKE_SINGLETON(show_scoring, "show_scoring")
    KELVANE_TAKE_SINGLETON(show_editor_presentation, "show_editor_presentation")
    KELVANE_TAKE_SINGLETON(tour_scoring, "tour_scoring")
    KELVANE_TAKE_SINGLETON(staff_water_cleaning, "staff_water_cleaning")
    KELVANE_TAKE_SINGLETON(animal_adoption_offer_configuration, "animal_adoption_offer_configuration")
    KELVANE_TAKE_SINGLETON(biome_detail_placement, "biome detail placement")
    KELVANE_TAKE_SINGLETON(cleanliness_policy, "cleanliness_policy")
    KELVANE_TAKE_SINGLETON(guest_manager_policy, "guest_manager_policy")
    KELVANE_TAKE_SINGLETON(show_platform_upgrades, "show_platform_upgrades")
    KELVANE_TAKE_SINGLETON(simulation_timing, "simulation_timing")
    KELVANE_TAKE_SINGLETON(tranquilizer_mode, "tranquilizer_mode")
    KELVANE_TAKE_SINGLETON(zoo_admission, "zoo_admission")
    KELVANE_TAKE_SINGLETON(ground_viewing, "ground_viewing")
#undef KELVANE_TAKE_SINGLETON
    append_records(accumulated.tour_data_values, fragment.tour_data_values);
    append_records(accumulated.tour_rating_ranges, fragment.tour_rating_ranges);
    if (auto taken = take_singleton(accumulated.show_presentation_interval_nanos,
                                    fragment.show_presentation_interval_nanos, "show presentation interval");
        !taken)
        return taken;
    return take_singleton(accumulated.show_editor_interval_nanos, fragment.show_editor_interval_nanos,
                          "show editor interval");
}

EnvironmentDefinition& lowering_table_entry_for_document(LoweredDefinitionFragment& fragment, const StableId& key) {
    return environment_entry(fragment.environments, key);
}

tl::expected<void, WorldDefinitionLoweringError> reject_duplicate_definition_ids(
    WorldDefinitionLoweringAccumulator& lowered) {
    WorldDefinitionAsset& definition = lowered.definition;
    auto check = [](auto& records, std::string_view list) -> tl::expected<void, WorldDefinitionLoweringError> {
        if (sort_and_find_duplicate(records))
            return tl::unexpected(
                new_world_definition_document_error_from_string(fmt::format("duplicate {} id", list)));
        return {};
    };
#define KELVANE_CHECK_LIST(list)                                \
    if (auto checked = check(definition.list, #list); !checked) \
        return checked;
    KELVANE_CHECK_LIST(objects)
    KELVANE_CHECK_LIST(placeables)
    KELVANE_CHECK_LIST(facilities)
    KELVANE_CHECK_LIST(maintenance_definitions)
    KELVANE_CHECK_LIST(staff)
    KELVANE_CHECK_LIST(staff_jobs)
    // Several controllers may belong to one definition; the lookups take the run of one id.
    std::stable_sort(definition.staff_request_controllers.begin(), definition.staff_request_controllers.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    KELVANE_CHECK_LIST(guests)
    KELVANE_CHECK_LIST(viewing_opportunities)
    KELVANE_CHECK_LIST(fences)
    KELVANE_CHECK_LIST(paths)
    KELVANE_CHECK_LIST(biomes)
    KELVANE_CHECK_LIST(locations)
    KELVANE_CHECK_LIST(brushes)
    KELVANE_CHECK_LIST(diseases)
    KELVANE_CHECK_LIST(treatments)
    KELVANE_CHECK_LIST(tranquilizers)
    KELVANE_CHECK_LIST(rampage_rules)
    KELVANE_CHECK_LIST(catalogue)
    KELVANE_CHECK_LIST(bestiary)
    KELVANE_CHECK_LIST(research)
    KELVANE_CHECK_LIST(unlocks)
    KELVANE_CHECK_LIST(rating_definitions)
    KELVANE_CHECK_LIST(awards)
    KELVANE_CHECK_LIST(tanks)
    KELVANE_CHECK_LIST(show_stages)
    KELVANE_CHECK_LIST(tricks)
    KELVANE_CHECK_LIST(trick_outcome_tokens)
    KELVANE_CHECK_LIST(show_rules)
    KELVANE_CHECK_LIST(show_audio_cues)
    KELVANE_CHECK_LIST(show_presentation_icons)
    KELVANE_CHECK_LIST(stations)
    KELVANE_CHECK_LIST(tracks)
    KELVANE_CHECK_LIST(vehicles)
    KELVANE_CHECK_LIST(vehicle_seats)
    KELVANE_CHECK_LIST(tour_views)
    KELVANE_CHECK_LIST(fossil_sets)
    KELVANE_CHECK_LIST(fossil_pieces)
    KELVANE_CHECK_LIST(fossil_slots)
    KELVANE_CHECK_LIST(cloning_centers)
    KELVANE_CHECK_LIST(immersive_mode_policies)
    KELVANE_CHECK_LIST(cameras)
    KELVANE_CHECK_LIST(environments)
    KELVANE_CHECK_LIST(weather)
    KELVANE_CHECK_LIST(ambient_spawns)
    KELVANE_CHECK_LIST(person_name_pools)
#undef KELVANE_CHECK_LIST
    return {};
}

WorldDefinitionAsset finalize_lowered_world_definition(WorldDefinitionLoweringAccumulator&& lowered) {
    WorldDefinitionAsset definition = std::move(lowered.definition);
    if (definition.show_scheduling) {
        definition.show_scheduling->presentation_interval_nanos = lowered.show_presentation_interval_nanos.value_or(0);
        definition.show_scheduling->editor_interval_nanos = lowered.show_editor_interval_nanos.value_or(0);
    }
    if (definition.tour_scoring) {
        definition.tour_scoring->tour_values = std::move(lowered.tour_data_values);
        definition.tour_scoring->rating_ranges = std::move(lowered.tour_rating_ranges);
    }
    return definition;
}

}  // namespace kelvane_game_assets::world_definitions::lower
