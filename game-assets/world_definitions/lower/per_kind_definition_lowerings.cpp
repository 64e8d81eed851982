#include "game-assets/world_definitions/lower/per_kind_definition_lowerings.hpp"

#include <array>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/adoption_slot_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/animal_health_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/authored_fence_source_lowering.hpp"
#include "game-assets/world_definitions/lower/authored_placement_object_source_lowering/placeable_object_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/authored_staff_and_animal_catalogue_lowering.hpp"
#include "game-assets/world_definitions/lower/bestiary_source_lowering.hpp"
#include "game-assets/world_definitions/lower/biome_definition_source_lowering.hpp"
#include "game-assets/world_definitions/lower/camera/camera_tuning_definitions.hpp"
#include "game-assets/world_definitions/lower/catalogue_entry_lowering.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/elevated_curb_purchase_rows.hpp"
#include "game-assets/world_definitions/lower/environment/ambient_spawn_lowering.hpp"
#include "game-assets/world_definitions/lower/environment/environment_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/environment/environment_light_samples.hpp"
#include "game-assets/world_definitions/lower/environment/fog_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/environment/location_and_person_name_lowering.hpp"
#include "game-assets/world_definitions/lower/environment/weather_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/extinct_animal_recovery_source_lowering.hpp"
#include "game-assets/world_definitions/lower/fossil_set_piece_slot_and_puzzle_lowering.hpp"
#include "game-assets/world_definitions/lower/facility_service_records.hpp"
#include "game-assets/world_definitions/lower/ground_viewing_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/guest_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/guest_generation_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/immersive_mode_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/maintenance_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/object_definition_documents.hpp"
#include "game-assets/world_definitions/lower/object_water_boundary_source_lowering.hpp"
#include "game-assets/world_definitions/lower/path_definition_lowering.hpp"
#include "game-assets/world_definitions/lower/rating_award_and_fame_source_lowering.hpp"
#include "game-assets/world_definitions/lower/research_and_unlock_source_lowering.hpp"
#include "game-assets/world_definitions/lower/show_and_training_source_lowering/show_stage_trick_and_show_rule_lowering.hpp"
#include "game-assets/world_definitions/lower/placeable_definition_documents.hpp"
#include "game-assets/world_definitions/lower/show_editor_presentation_and_show_timer_lowering.hpp"
#include "game-assets/world_definitions/lower/show_manager_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/simulation_timing_source_lowering.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/staff_manager_policy_source_lowering.hpp"
#include "game-assets/world_definitions/lower/staff_request_controller_source_lowering.hpp"
#include "game-assets/world_definitions/lower/staff_role_and_job_lowering.hpp"
#include "game-assets/world_definitions/lower/staff_water_cleaning_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/tank_and_aquatic_requirement_lowering.hpp"
#include "game-assets/world_definitions/lower/tank_manager_and_manipulation_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/terrain_brush_source_lowering.hpp"
#include "game-assets/world_definitions/lower/tour_data_policy_lowering.hpp"
#include "game-assets/world_definitions/lower/transportation_and_tour_definition_source_lowering.hpp"
#include "game-assets/world_definitions/lower/typed_binder_path_lowering.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using Kind = DefinitionLoweringKind;

UnsupportedDefinitionSource unsupported_source(const SourceDefinition& definition, std::string message) {
    return UnsupportedDefinitionSource{source_document::normalized_source_path_string(definition.document()),
                                       source_definition_type_name(definition), std::move(message),
                                       definition.element().span};
}

tl::expected<std::int32_t, WorldDefinitionLoweringError> read_admission_price_cents(const SourceDefinition& definition,
                                                                                    std::string_view name) {
    const auto dollars = read_required_typed_field_f64(definition, std::span<const std::string_view>(&name, 1));
    if (!dollars)
        return tl::unexpected(dollars.error());
    return dollars_to_stored_cents(*dollars, definition.document(), definition.element());
}

// The zoo-status manager's three admission prices.
DefinitionLoweringResult lower_zoo_admission_prices(const SourceDefinition& definition,
                                                    LoweredDefinitionFragment& fragment) {
    ZooAdmissionPriceDefinition prices;
    for (const auto& [name, cents] :
         {std::pair{"admissionCheap", &prices.cheap_cents}, std::pair{"admissionModerate", &prices.moderate_cents},
          std::pair{"admissionExpensive", &prices.expensive_cents}}) {
        const auto read = read_admission_price_cents(definition, name);
        if (!read)
            return tl::unexpected(read.error());
        *cents = *read;
    }
    fragment.zoo_admission = prices;
    return {};
}

// Definitions that are read elsewhere or not at all, except the two managers whose values the hub lowers here.
DefinitionLoweringResult lower_unlowered_definition(const LoweringContext& context,
                                                    LoweredDefinitionFragment& fragment) {
    const std::string type_name = normalize_source_key(source_definition_type_name(context.definition));
    if (type_name == "fastatus")
        return lower_zoo_admission_prices(context.definition, fragment);
    if (type_name == "tqgtraversabilitymgr") {
        auto policy = lower_ground_viewing_policy(context.definition);
        if (!policy)
            return tl::unexpected(std::move(policy.error()));
        fragment.ground_viewing = *policy;
    }
    return {};
}

// "1" or "true" in normal key form.
bool is_abstract_staff_family_word(std::optional<std::string_view> text) {
    if (!text)
        return false;
    const std::string word = normalize_source_key(*text);
    return word == "1" || word == "true";
}

// A keyed element inside a document that names no type is a part of its definition, not a definition of its own.
void record_unsupported_definition(const SourceDefinition& definition, LoweredDefinitionFragment& fragment) {
    constexpr std::array<std::string_view, 3> kTypeAttributes = {"definitionType", "class", "typeName"};
    if (!definition.entry.is_document_root && !find_source_attribute_value(definition.element(), kTypeAttributes))
        return;
    if (!fragment.unsupported_source)
        fragment.unsupported_source = unsupported_source(definition, std::string(kUnsupportedDefinitionSourceMessage));
}

}  // namespace

void record_unbuilt_definition_lowering(const SourceDefinition& definition, std::string_view what,
                                        LoweredDefinitionFragment& fragment) {
    if (!fragment.unsupported_source)
        fragment.unsupported_source =
            unsupported_source(definition, fmt::format("unsupported world-definition lowering {}", what));
}

DefinitionLoweringResult lower_definition_of_kind(DefinitionLoweringKind kind, const LoweringContext& context,
                                                  LoweredDefinitionFragment& fragment) {
    switch (kind) {
        case Kind::Unlowered:
            return lower_unlowered_definition(context, fragment);
        case Kind::Disease:
            return lower_disease_definition(context.definition, fragment);
        case Kind::Treatment:
            return lower_treatment_definition(context.definition, fragment);
        case Kind::Tranquilizer:
            return lower_tranquilizer_definition(context.definition, fragment);
        case Kind::RampageRule:
            return lower_rampage_rule(context.definition, fragment);
        case Kind::BestiaryEntry:
            return lower_bestiary_entry_definition(context.definition, fragment);
        case Kind::ImmersiveMode:
            return lower_immersive_mode_policy(context.definition, fragment);
        case Kind::TourData:
            return lower_tour_data_values(context.definition.element().children, fragment);
        case Kind::TourDataAttr:
            return lower_tour_data_attr_policy(context.definition, fragment);
        case Kind::TourRecorderData:
            return lower_tour_rating_sets(context.definition, fragment);
        case Kind::Tank:
            return lower_tank_definition(context.definition, fragment);
        case Kind::AquaticRequirement:
            return lower_aquatic_requirement(context.definition, fragment);
        case Kind::TankManager:
            return lower_tank_manager_policy(context.definition, fragment);
        case Kind::TerrainDeformationUi: {
            auto policy = lower_tank_edit_policy(context.definition);
            if (!policy)
                return tl::unexpected(std::move(policy.error()));
            fragment.tank_edit_policy = *policy;
            return {};
        }
        case Kind::ShowManager:
            return lower_show_manager_policy(context.definition, fragment);
        case Kind::ShowTimer:
            return lower_show_timer_manager(context.definition, fragment);
        case Kind::ShowMixer:
            return lower_show_mixer_manager(context.definition, fragment);
        case Kind::Unsupported:
            record_unsupported_definition(context.definition, fragment);
            return {};
        case Kind::Camera:
            return lower_camera_tuning_definition(context.definition, fragment);
        case Kind::Environment:
            return lower_environment_definition(context.definition, fragment);
        case Kind::Weather:
            return lower_weather_definition(context.definition, fragment);
        case Kind::AmbientSpawn:
            return lower_ambient_spawn_definition(context.definition, fragment);
        case Kind::Fog:
            return lower_fog_definition(context.definition, fragment);
        case Kind::Lights:
            return lower_environment_light_samples(context.definition, fragment);
        case Kind::PersonNamePool:
            return lower_person_name_pools(context.definition.document(), context.definition.element(), fragment);
        case Kind::LocationEntry:
            lower_location_entry(context.definition, fragment);
            return {};
        case Kind::CatalogueEntry:
            return lower_catalogue_document(context.definition, fragment);
        case Kind::Path:
            return lower_path_definition(context.definition, context.set_definitions, fragment,
                                         context.derived_definitions);
        case Kind::Guest:
            return lower_guest_definition(context.definition, fragment);
        case Kind::Research:
            return lower_research_definition(context.definition, fragment);
        case Kind::Unlock:
            return lower_unlock_definition(context.definition, fragment);
        case Kind::Rating:
            return lower_rating_definition(context.definition, fragment);
        case Kind::FameThreshold:
            return lower_fame_threshold(context.definition, fragment);
        case Kind::Award:
            return lower_award_definition(context.definition, fragment);
        case Kind::Brush:
            return lower_brush_definition(context.definition, fragment);
        case Kind::Biome:
            return lower_biome_definition(context.definition, fragment);
        case Kind::Track: {
            static const ModelSceneTable kNoModelScenes;
            return lower_transport_track(
                context.definition, context.model_scene_table ? *context.model_scene_table : kNoModelScenes, fragment);
        }
        case Kind::Station:
            return lower_transport_station(context.definition, fragment);
        case Kind::Vehicle:
            return lower_transport_vehicle(context.definition, fragment);
        case Kind::TourView:
            return lower_tour_view(context.definition, fragment);
        case Kind::SimulationTiming: {
            auto timing = lower_simulation_timing(context.definition);
            if (!timing)
                return tl::unexpected(std::move(timing.error()));
            fragment.simulation_timing = std::move(*timing);
            return {};
        }
        case Kind::ShowStage:
            return lower_show_stage(context.definition, fragment);
        case Kind::Trick:
            return lower_trick_definition(context.definition, fragment);
        case Kind::ShowRule:
            return lower_show_rule(context.definition, fragment);
        case Kind::FossilSet:
            return lower_fossil_set(context.definition, fragment);
        case Kind::FossilPiece:
            return lower_fossil_piece(context.definition, fragment);
        case Kind::FossilSlot:
            return lower_fossil_slot(context.definition, fragment);
        case Kind::FossilPuzzle:
            return lower_fossil_puzzle(context.definition.document(), context.definition.element(), fragment);
        case Kind::Object:
            return lower_object_definition(context.definition, fragment);
        case Kind::Placeable:
            return lower_placeable_definition_document(context.definition, fragment);
        case Kind::Facility:
            return lower_facility_service_record(context.definition, fragment);
        case Kind::GuestManager:
            return lower_guest_generation_policy(context.definition, context.set_definitions, fragment);
        case Kind::Maintenance:
            return lower_maintenance_definition(context.definition, fragment);
        case Kind::CleanlinessPolicy: {
            auto policy = lower_cleanliness_policy(context.definition);
            if (!policy)
                return tl::unexpected(std::move(policy.error()));
            fragment.cleanliness_policy = *policy;
            return {};
        }
        case Kind::Staff:
            return lower_staff_role(context.definition, fragment);
        case Kind::StaffJob:
            return lower_staff_job(context.definition, fragment);
        case Kind::WaterCleaning:
            return lower_staff_water_cleaning_policy(context.definition, fragment);
        default:
            record_unbuilt_definition_lowering(
                context.definition, fmt::format("of kind {}", definition_lowering_kind_name(kind)), fragment);
            return {};
    }
}

DefinitionLoweringResult lower_show_manager_element(const SourceDefinition& show_manager,
                                                    LoweredDefinitionFragment& fragment) {
    return lower_show_manager_policy(show_manager, fragment);
}

DefinitionLoweringResult lower_elevated_curb_purchase_row(const LoweringContext& context,
                                                          LoweredDefinitionFragment& fragment) {
    return lower_elevated_curb_purchase_row(context.definition, fragment);
}

DefinitionLoweringResult lower_staff_manager_policy(const LoweringContext& context,
                                                    LoweredDefinitionFragment& fragment) {
    auto policy = lower_staff_manager_policy(context.definition);
    if (!policy)
        return tl::unexpected(std::move(policy.error()));
    fragment.staff_manager = std::move(*policy);
    return {};
}

DefinitionLoweringResult lower_staff_request_controllers(const LoweringContext& context,
                                                         LoweredDefinitionFragment& fragment) {
    return lower_staff_request_controllers(context.definition, fragment.staff_request_controllers);
}

DefinitionLoweringResult lower_adoption_slot_policy(const LoweringContext& context,
                                                    LoweredDefinitionFragment& fragment) {
    auto policy = lower_adoption_slot_policy(context.definition, context.set_definitions);
    if (!policy)
        return tl::unexpected(std::move(policy.error()));
    fragment.animal_adoption_offer_configuration = std::move(*policy);
    return {};
}

DefinitionLoweringResult lower_fences_and_gates(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    static const ModelSceneTable kNoModelScenes;
    return lower_fence_definition(context.definition,
                                  context.model_scene_table ? *context.model_scene_table : kNoModelScenes, fragment);
}

DefinitionLoweringResult lower_typed_binder_path(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    static const ModelSceneTable kNoModelScenes;
    return lower_typed_binder_path(context.definition, context.set_definitions,
                                   context.model_scene_table ? *context.model_scene_table : kNoModelScenes, fragment,
                                   context.derived_definitions);
}

DefinitionLoweringResult lower_placement_objects(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    // An abstract staff family is offered for hire from the staff catalogue.
    const SourceDefinition& definition = context.definition;
    static const ModelSceneTable kNoModelScenes;
    const ModelSceneTable& model_scenes = context.model_scene_table ? *context.model_scene_table : kNoModelScenes;
    if (source_names_match_loosely(definition.element().name, "TQTypedBinder") &&
        is_abstract_staff_family_word(find_source_attribute_value(definition.element(), "abstract")) &&
        source_document_declares_type(definition, "staff"))
        return lower_staff_family_catalogue(definition, context.set_definitions, model_scenes, fragment,
                                            context.derived_definitions);
    return lower_placeable_object_definition(definition, context.set_definitions, context.derived_definitions,
                                             model_scenes, fragment);
}

DefinitionLoweringResult lower_vehicle_seats(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    return lower_transport_vehicle_seats(context.definition, fragment);
}

DefinitionLoweringResult lower_cloning_center(const LoweringContext& context, LoweredDefinitionFragment& fragment) {
    return lower_cloning_center_component(context.definition, fragment);
}

DefinitionLoweringResult lower_profile_lock_and_research(const LoweringContext& context,
                                                         LoweredDefinitionFragment& fragment) {
    // The profile-lock lowering comes with the placement subsystem.
    return lower_researchable_entity(context.definition, fragment);
}

DefinitionLoweringResult set_object_view_scores_and_water_boundary(const LoweringContext& context,
                                                                   LoweredDefinitionFragment& fragment) {
    for (ObjectDefinition& object : fragment.objects)
        if (auto applied = apply_object_view_scores_and_water_boundary(context.definition, object); !applied)
            return applied;
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
