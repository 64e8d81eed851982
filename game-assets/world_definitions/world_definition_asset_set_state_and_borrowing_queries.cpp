#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"

#include <string>

#include "engine/ecs/world.hpp"
#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::world_definitions {

std::uint8_t world_definition_document_precedence_class(std::string_view path) {
    const std::string key = source_document::normalized_source_path_string(path);
    if (key == "config/timekeeper.xml")
        return 0;
    if (key.starts_with("config/"))
        return 1;
    return 2;
}

std::optional<BorrowedWorldDefinitions> borrow_ready_world_definitions(
    const WorldDefinitions& set, const engine::Assets<WorldDefinitionAsset>& documents) {
    if (set.load_in_flight || set.document_handles.empty())
        return std::nullopt;
    if (!set.singleton_index.contains(static_cast<std::uint8_t>(WorldDefinitionSingletonKey::SimulationTiming)))
        return std::nullopt;
    return BorrowedWorldDefinitions{
        .document_handles = set.document_handles,
        .record_index = &set.record_index,
        .singleton_index = &set.singleton_index,
        .unlock_target_index = &set.unlock_target_index,
        .catalogue_order = set.catalogue_order,
        .documents = &documents,
        .asset_server = set.asset_server ? &*set.asset_server : nullptr,
        .path_width_step_cm = set.path_width_step_cm,
        .documents_incomplete = set.documents_incomplete,
    };
}

const ObjectDefinition* find_object_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<0>(view, id);
}

const PlaceableDefinition* find_placeable_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<1>(view, id);
}

const FacilityDefinition* find_facility_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<2>(view, id);
}

const StaffDefinition* find_staff_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<4>(view, id);
}

const GuestDefinition* find_guest_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<7>(view, id);
}

const ViewingOpportunityDefinition* find_viewing_opportunity_definition(const BorrowedWorldDefinitions& view,
                                                                        const DefinitionId& id) {
    return find_world_definition_record<8>(view, id);
}

const FenceDefinition* find_fence_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<9>(view, id);
}

const PathDefinition* find_path_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<10>(view, id);
}

const BiomeDefinition* find_biome_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<11>(view, id);
}

const LocationDefinition* find_location_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<12>(view, id);
}

const BrushDefinition* find_brush_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<13>(view, id);
}

const DiseaseDefinition* find_disease_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<14>(view, id);
}

const TreatmentDefinition* find_treatment_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<15>(view, id);
}

const TranquilizerDefinition* find_tranquilizer_definition(const BorrowedWorldDefinitions& view,
                                                           const DefinitionId& id) {
    return find_world_definition_record<16>(view, id);
}

const RampageRule* find_rampage_rule(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<17>(view, id);
}

const CatalogueEntry* find_catalogue_entry(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<18>(view, id);
}

const BestiaryEntry* find_bestiary_entry(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<19>(view, id);
}

const ResearchDefinition* find_research_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<20>(view, id);
}

const UnlockDefinition* find_unlock_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<21>(view, id);
}

const RatingDefinition* find_rating_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<22>(view, id);
}

const AwardDefinition* find_award_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<24>(view, id);
}

const TankDefinition* find_tank_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<25>(view, id);
}

const AquaticRequirement* find_aquatic_requirement(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<26>(view, id);
}

const ShowStageDefinition* find_show_stage_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<27>(view, id);
}

const StationDefinition* find_station_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<33>(view, id);
}

const TrackDefinition* find_track_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<34>(view, id);
}

const VehicleDefinition* find_vehicle_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<35>(view, id);
}

const VehicleSeatDefinition* find_vehicle_seat_definition(const BorrowedWorldDefinitions& view,
                                                          const DefinitionId& id) {
    return find_world_definition_record<36>(view, id);
}

const TourViewDefinition* find_tour_view_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<37>(view, id);
}

const FossilSetDefinition* find_fossil_set_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<38>(view, id);
}

const FossilPieceDefinition* find_fossil_piece_definition(const BorrowedWorldDefinitions& view,
                                                          const DefinitionId& id) {
    return find_world_definition_record<39>(view, id);
}

const FossilSlotDefinition* find_fossil_slot_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<40>(view, id);
}

const ImmersiveModePolicy* find_immersive_mode_policy(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<42>(view, id);
}

const CameraDefinition* find_camera_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<43>(view, id);
}

const PersonNamePool* find_person_name_pool(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<44>(view, id);
}

const WeatherDefinition* find_weather_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<45>(view, id);
}

const AmbientSpawnDefinition* find_ambient_spawn_definition(const BorrowedWorldDefinitions& view,
                                                            const DefinitionId& id) {
    return find_world_definition_record<46>(view, id);
}

const EnvironmentDefinition* find_environment_definition(const BorrowedWorldDefinitions& view, const DefinitionId& id) {
    return find_world_definition_record<47>(view, id);
}

const MaintenanceDefinition* find_maintenance_definition_by_secondary_id(const BorrowedWorldDefinitions& view,
                                                                         const DefinitionId& id) {
    return find_world_definition_record<48>(view, id);
}

const FacilityDefinition* find_facility_definition_by_secondary_id(const BorrowedWorldDefinitions& view,
                                                                   const DefinitionId& id) {
    return find_world_definition_record<49>(view, id);
}

const StaffDefinition* find_staff_definition_by_secondary_id(const BorrowedWorldDefinitions& view,
                                                             const DefinitionId& id) {
    return find_world_definition_record<50>(view, id);
}

const AnimalAdoptionOfferConfiguration* find_animal_adoption_offer_configuration(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<0>(view);
}

const CleanlinessPolicy* find_cleanliness_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<1>(view);
}

const GuestManagerPolicy* find_guest_manager_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<2>(view);
}

const BiomeDetailPlacementPolicy* find_biome_detail_placement_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<3>(view);
}

const ShowPlatformUpgrades* find_show_platform_upgrades(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<4>(view);
}

const FossilPlacementPolicy* find_fossil_placement_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<5>(view);
}

const SimulationTimingDefinition* find_simulation_timing_definition(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<6>(view);
}

const GuestGenerationPolicy* find_guest_generation_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<7>(view);
}

const BehaviorSelectionPolicy* find_behavior_selection_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<8>(view);
}

const NeedAdjustmentPolicy* find_need_adjustment_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<9>(view);
}

const TranquilizerModePolicy* find_tranquilizer_mode_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<10>(view);
}

const ZooAdmissionPolicy* find_zoo_admission_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<11>(view);
}

const TankSurfacePolicy* find_tank_surface_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<12>(view);
}

const TankDepthPolicy* find_tank_depth_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<13>(view);
}

const TankEditPolicy* find_tank_edit_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<14>(view);
}

const ShowSchedulingPolicy* find_show_scheduling_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<16>(view);
}

const TourScoringPolicy* find_tour_scoring_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<19>(view);
}

const StaffWaterCleaningPolicy* find_staff_water_cleaning_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<20>(view);
}

const StaffManagerPolicy* find_staff_manager_policy(const BorrowedWorldDefinitions& view) {
    return find_world_definition_singleton<21>(view);
}

const SimulationTimingDefinition& expect_simulation_timing_definition(const BorrowedWorldDefinitions& view) {
    const SimulationTimingDefinition* timing = find_simulation_timing_definition(view);
    if (timing == nullptr)
        engine::fatal("world-definition readiness requires simulation timing");
    return *timing;
}

}  // namespace kelvane_game_assets::world_definitions
