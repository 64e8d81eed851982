// The active world-definition set: one resource for the whole application that lists the documents making up the
// world definitions and indexes them by record kind and definition id, and the read-only view through which
// gameplay code finds records and the world's singleton policies. Lookups never fail loudly: whatever no document
// answers for is simply absent.
//
//     void read_rate(engine::Res<WorldDefinitions> set, engine::Res<engine::Assets<WorldDefinitionAsset>> docs) {
//         auto view = borrow_ready_world_definitions(*set, *docs);
//         if (!view) return;  // definitions not ready yet
//         const SimulationTimingDefinition& timing = expect_simulation_timing_definition(*view);
//     }
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"
#include "game-assets/world_definitions/world_definition_load_queue.hpp"

namespace kelvane_game_assets::world_definitions {

using WorldDefinitionHandle = engine::Handle<WorldDefinitionAsset>;

// Ordered by kind first, then by id.
struct WorldDefinitionIndexKey {
    std::uint8_t kind = 0;
    DefinitionId id;

    friend bool operator==(const WorldDefinitionIndexKey&, const WorldDefinitionIndexKey&) = default;
    friend std::strong_ordering operator<=>(const WorldDefinitionIndexKey&, const WorldDefinitionIndexKey&) = default;
};

// Which document answers for each (kind, id): the last listed document that holds it.
using WorldDefinitionRecordIndex = std::map<WorldDefinitionIndexKey, WorldDefinitionHandle>;
// Which document's value counts for each singleton key.
using WorldDefinitionSingletonIndex = std::map<std::uint8_t, WorldDefinitionHandle>;
// The ids of the unlocks that target a definition, each list in ascending id order.
using WorldDefinitionUnlockTargetIndex = std::map<DefinitionId, std::vector<DefinitionId>>;

struct CatalogueOrderEntry {
    // The entry's number among the indexed catalogue ids in ascending id order.
    std::uint64_t position = 0;
    DefinitionId id;

    friend bool operator==(const CatalogueOrderEntry&, const CatalogueOrderEntry&) = default;
};

struct WorldDefinitions {
    // The archive revision for which the current or last load-queue run was started.
    std::optional<std::uint64_t> loaded_revision;
    // In precedence order: a later document overrides an earlier one in the indexes.
    std::vector<WorldDefinitionHandle> document_handles;
    // One entry per indexed catalogue record, in display order.
    std::vector<CatalogueOrderEntry> catalogue_order;
    // Documents whose load has ended in the current run (diagnostics and the loading screen's progress).
    std::shared_ptr<const std::atomic<std::uint64_t>> documents_completed;
    // Installed by the refresh on its first run; demand-loaded dependencies load through it.
    std::optional<engine::AssetServer> asset_server;
    // The current run's collector, until the set builder has taken its result.
    std::optional<WorldDefinitionLoadTask> load_task;
    std::uint64_t documents_total = 0;
    WorldDefinitionRecordIndex record_index;
    WorldDefinitionSingletonIndex singleton_index;
    WorldDefinitionUnlockTargetIndex unlock_target_index;
    // Raised whenever a rebuild changes the catalogue order or the unlock-target index.
    std::uint64_t catalogue_revision = 0;
    // The smallest half-width (rounded down) of every path definition of the listed loaded documents; 0 without one.
    std::uint16_t path_width_step_cm = 0;
    // From the start of a load-queue run until the set has been built from it; no view is lent meanwhile.
    bool load_in_flight = false;
    bool set_ready = false;
    // Some listed handle did not resolve to a loaded document at the last rebuild.
    bool documents_incomplete = false;

    // How many documents of the current run have finished loading.
    std::uint64_t completed_document_count() const {
        return documents_completed ? documents_completed->load(std::memory_order_relaxed) : 0;
    }
};

// The precedence class the document list is stably sorted by: 0 for "config/timekeeper.xml", 1 for every other path
// in "config/", 2 for the rest (letter case and separators ignored).
std::uint8_t world_definition_document_precedence_class(std::string_view path);

// A read-only view of a ready set. Owns nothing, is copied freely and never outlives the borrow it came from.
struct BorrowedWorldDefinitions {
    // Never empty in a view.
    std::span<const WorldDefinitionHandle> document_handles;
    const WorldDefinitionRecordIndex* record_index = nullptr;
    const WorldDefinitionSingletonIndex* singleton_index = nullptr;
    const WorldDefinitionUnlockTargetIndex* unlock_target_index = nullptr;
    std::span<const CatalogueOrderEntry> catalogue_order;
    const engine::Assets<WorldDefinitionAsset>* documents = nullptr;
    // Present once the refresh has installed it.
    const engine::AssetServer* asset_server = nullptr;
    std::uint16_t path_width_step_cm = 0;
    bool documents_incomplete = false;
};

// A view when the set is ready: no load-queue run in flight, at least one document and a simulation timing indexed.
// Whether the documents are loaded is not asked; lookups that need a missing one give nothing.
std::optional<BorrowedWorldDefinitions> borrow_ready_world_definitions(
    const WorldDefinitions& set, const engine::Assets<WorldDefinitionAsset>& documents);

// The record of `Kind` with that id in the one document the index names for it (the first match in its list), or
// nullptr. Kinds 48 to 50 compare the alternate id.
template <std::uint8_t Kind>
const typename WorldDefinitionRecordList<Kind>::Record* find_world_definition_record(
    const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    using List = WorldDefinitionRecordList<Kind>;
    const auto entry = view.record_index->find(WorldDefinitionIndexKey{Kind, id});
    if (entry == view.record_index->end())
        return nullptr;
    const WorldDefinitionAsset* document = view.documents->get(entry->second);
    if (document == nullptr)
        return nullptr;
    for (const auto& record : List::of(*document))
        if (List::key_of(record) == id)
            return &record;
    return nullptr;
}

// The value of singleton `Key` in the document the index names for it, or nullptr.
template <std::uint8_t Key>
const typename WorldDefinitionSingleton<Key>::Value* find_world_definition_singleton(
    const BorrowedWorldDefinitions& view) {
    const auto entry = view.singleton_index->find(Key);
    if (entry == view.singleton_index->end())
        return nullptr;
    const WorldDefinitionAsset* document = view.documents->get(entry->second);
    if (document == nullptr)
        return nullptr;
    const auto& value = WorldDefinitionSingleton<Key>::of(*document);
    return value ? &*value : nullptr;
}

// ---- keyed lookups (nullptr: no such record) ----

const ObjectDefinition* find_object_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const PlaceableDefinition* find_placeable_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const FacilityDefinition* find_facility_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const StaffDefinition* find_staff_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const GuestDefinition* find_guest_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const ViewingOpportunityDefinition* find_viewing_opportunity_definition(const BorrowedWorldDefinitions& view,
                                                                        const DefinitionId& id);
const FenceDefinition* find_fence_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const PathDefinition* find_path_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const BiomeDefinition* find_biome_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const LocationDefinition* find_location_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const BrushDefinition* find_brush_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const DiseaseDefinition* find_disease_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const TreatmentDefinition* find_treatment_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const TranquilizerDefinition* find_tranquilizer_definition(const BorrowedWorldDefinitions& view,
                                                           const DefinitionId& id);
const RampageRule* find_rampage_rule(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const CatalogueEntry* find_catalogue_entry(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const BestiaryEntry* find_bestiary_entry(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const ResearchDefinition* find_research_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const UnlockDefinition* find_unlock_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const RatingDefinition* find_rating_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const AwardDefinition* find_award_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const TankDefinition* find_tank_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const AquaticRequirement* find_aquatic_requirement(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const ShowStageDefinition* find_show_stage_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const StationDefinition* find_station_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const TrackDefinition* find_track_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const VehicleDefinition* find_vehicle_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const VehicleSeatDefinition* find_vehicle_seat_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const TourViewDefinition* find_tour_view_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const FossilSetDefinition* find_fossil_set_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const FossilPieceDefinition* find_fossil_piece_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const FossilSlotDefinition* find_fossil_slot_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const ImmersiveModePolicy* find_immersive_mode_policy(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const CameraDefinition* find_camera_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const PersonNamePool* find_person_name_pool(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const WeatherDefinition* find_weather_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const AmbientSpawnDefinition* find_ambient_spawn_definition(const BorrowedWorldDefinitions& view,
                                                            const DefinitionId& id);
const EnvironmentDefinition* find_environment_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id);
const MaintenanceDefinition* find_maintenance_definition_by_secondary_id(const BorrowedWorldDefinitions& view,
                                                                         const DefinitionId& id);
const FacilityDefinition* find_facility_definition_by_secondary_id(const BorrowedWorldDefinitions& view,
                                                                   const DefinitionId& id);
const StaffDefinition* find_staff_definition_by_secondary_id(const BorrowedWorldDefinitions& view,
                                                             const DefinitionId& id);

// ---- singleton lookups (nullptr: no value) ----

const AnimalAdoptionOfferConfiguration* find_animal_adoption_offer_configuration(const BorrowedWorldDefinitions& view);
const CleanlinessPolicy* find_cleanliness_policy(const BorrowedWorldDefinitions& view);
const GuestManagerPolicy* find_guest_manager_policy(const BorrowedWorldDefinitions& view);
const BiomeDetailPlacementPolicy* find_biome_detail_placement_policy(const BorrowedWorldDefinitions& view);
const ShowPlatformUpgrades* find_show_platform_upgrades(const BorrowedWorldDefinitions& view);
const FossilPlacementPolicy* find_fossil_placement_policy(const BorrowedWorldDefinitions& view);
const SimulationTimingDefinition* find_simulation_timing_definition(const BorrowedWorldDefinitions& view);
const GuestGenerationPolicy* find_guest_generation_policy(const BorrowedWorldDefinitions& view);
const BehaviorSelectionPolicy* find_behavior_selection_policy(const BorrowedWorldDefinitions& view);
const NeedAdjustmentPolicy* find_need_adjustment_policy(const BorrowedWorldDefinitions& view);
const TranquilizerModePolicy* find_tranquilizer_mode_policy(const BorrowedWorldDefinitions& view);
const ZooAdmissionPolicy* find_zoo_admission_policy(const BorrowedWorldDefinitions& view);
const TankSurfacePolicy* find_tank_surface_policy(const BorrowedWorldDefinitions& view);
const TankDepthPolicy* find_tank_depth_policy(const BorrowedWorldDefinitions& view);
const TankEditPolicy* find_tank_edit_policy(const BorrowedWorldDefinitions& view);
const ShowSchedulingPolicy* find_show_scheduling_policy(const BorrowedWorldDefinitions& view);
const TourScoringPolicy* find_tour_scoring_policy(const BorrowedWorldDefinitions& view);
const StaffWaterCleaningPolicy* find_staff_water_cleaning_policy(const BorrowedWorldDefinitions& view);
const StaffManagerPolicy* find_staff_manager_policy(const BorrowedWorldDefinitions& view);

// The simulation timing of a view. Every view has one indexed, so its absence (its document no longer loaded)
// stops the program with "world-definition readiness requires simulation timing".
const SimulationTimingDefinition& expect_simulation_timing_definition(const BorrowedWorldDefinitions& view);

}  // namespace kelvane_game_assets::world_definitions
