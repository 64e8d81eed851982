// One world-definition document as an asset: the record lists and singleton values its classic sources were lowered
// into, the archive revision it was read against, and the tables of presentation files that load on first use.
// The record kinds and singleton keys number its lists and values for the indexes of the active set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions {

// X(kind, list member, record type) for the record lists, kinds 0 to 47 in order.
#define KELVANE_WORLD_DEFINITION_RECORD_LISTS(X)                      \
    X(0, objects, ObjectDefinition)                                   \
    X(1, placeables, PlaceableDefinition)                             \
    X(2, facilities, FacilityDefinition)                              \
    X(3, maintenance_definitions, MaintenanceDefinition)              \
    X(4, staff, StaffDefinition)                                      \
    X(5, staff_jobs, StaffJobDefinition)                              \
    X(6, staff_request_controllers, StaffRequestControllerDefinition) \
    X(7, guests, GuestDefinition)                                     \
    X(8, viewing_opportunities, ViewingOpportunityDefinition)         \
    X(9, fences, FenceDefinition)                                     \
    X(10, paths, PathDefinition)                                      \
    X(11, biomes, BiomeDefinition)                                    \
    X(12, locations, LocationDefinition)                              \
    X(13, brushes, BrushDefinition)                                   \
    X(14, diseases, DiseaseDefinition)                                \
    X(15, treatments, TreatmentDefinition)                            \
    X(16, tranquilizers, TranquilizerDefinition)                      \
    X(17, rampage_rules, RampageRule)                                 \
    X(18, catalogue, CatalogueEntry)                                  \
    X(19, bestiary, BestiaryEntry)                                    \
    X(20, research, ResearchDefinition)                               \
    X(21, unlocks, UnlockDefinition)                                  \
    X(22, rating_definitions, RatingDefinition)                       \
    X(23, fame_thresholds, FameThreshold)                             \
    X(24, awards, AwardDefinition)                                    \
    X(25, tanks, TankDefinition)                                      \
    X(26, aquatic_requirements, AquaticRequirement)                   \
    X(27, show_stages, ShowStageDefinition)                           \
    X(28, tricks, TrickDefinition)                                    \
    X(29, trick_outcome_tokens, TrickOutcomeToken)                    \
    X(30, show_rules, ShowRule)                                       \
    X(31, show_audio_cues, ShowAudioCue)                              \
    X(32, show_presentation_icons, ShowPresentationIcon)              \
    X(33, stations, StationDefinition)                                \
    X(34, tracks, TrackDefinition)                                    \
    X(35, vehicles, VehicleDefinition)                                \
    X(36, vehicle_seats, VehicleSeatDefinition)                       \
    X(37, tour_views, TourViewDefinition)                             \
    X(38, fossil_sets, FossilSetDefinition)                           \
    X(39, fossil_pieces, FossilPieceDefinition)                       \
    X(40, fossil_slots, FossilSlotDefinition)                         \
    X(41, cloning_centers, CloningCenterDefinition)                   \
    X(42, immersive_mode_policies, ImmersiveModePolicy)               \
    X(43, cameras, CameraDefinition)                                  \
    X(44, person_name_pools, PersonNamePool)                          \
    X(45, weather, WeatherDefinition)                                 \
    X(46, ambient_spawns, AmbientSpawnDefinition)                     \
    X(47, environments, EnvironmentDefinition)

// X(key, member, value type) for the singleton values, keys 0 to 21 in order.
#define KELVANE_WORLD_DEFINITION_SINGLETONS(X)                                  \
    X(0, animal_adoption_offer_configuration, AnimalAdoptionOfferConfiguration) \
    X(1, cleanliness_policy, CleanlinessPolicy)                                 \
    X(2, guest_manager_policy, GuestManagerPolicy)                              \
    X(3, biome_detail_placement, BiomeDetailPlacementPolicy)                    \
    X(4, show_platform_upgrades, ShowPlatformUpgrades)                          \
    X(5, fossil_placement, FossilPlacementPolicy)                               \
    X(6, simulation_timing, SimulationTimingDefinition)                         \
    X(7, guest_generation, GuestGenerationPolicy)                               \
    X(8, behavior_selection_policy, BehaviorSelectionPolicy)                    \
    X(9, need_adjustment, NeedAdjustmentPolicy)                                 \
    X(10, tranquilizer_mode, TranquilizerModePolicy)                            \
    X(11, zoo_admission, ZooAdmissionPolicy)                                    \
    X(12, tank_surface_policy, TankSurfacePolicy)                               \
    X(13, tank_depth_policy, TankDepthPolicy)                                   \
    X(14, tank_edit_policy, TankEditPolicy)                                     \
    X(15, show_presentation, ShowPresentationPolicy)                            \
    X(16, show_scheduling, ShowSchedulingPolicy)                                \
    X(17, show_scoring, ShowScoringPolicy)                                      \
    X(18, show_editor_presentation, ShowEditorPresentationPolicy)               \
    X(19, tour_scoring, TourScoringPolicy)                                      \
    X(20, staff_water_cleaning, StaffWaterCleaningPolicy)                       \
    X(21, staff_manager, StaffManagerPolicy)

// What an index entry is keyed by: one record list (0 to 47), the alternate ids of three lists (48 to 50) or one
// demand-loaded path table (51 to 54). No kind above 54 exists.
enum class WorldDefinitionRecordKind : std::uint8_t {
    Objects = 0,
    Placeables = 1,
    Facilities = 2,
    MaintenanceDefinitions = 3,
    Staff = 4,
    StaffJobs = 5,
    StaffRequestControllers = 6,
    Guests = 7,
    ViewingOpportunities = 8,
    Fences = 9,
    Paths = 10,
    Biomes = 11,
    Locations = 12,
    Brushes = 13,
    Diseases = 14,
    Treatments = 15,
    Tranquilizers = 16,
    RampageRules = 17,
    Catalogue = 18,
    Bestiary = 19,
    Research = 20,
    Unlocks = 21,
    RatingDefinitions = 22,
    FameThresholds = 23,
    Awards = 24,
    Tanks = 25,
    AquaticRequirements = 26,
    ShowStages = 27,
    Tricks = 28,
    TrickOutcomeTokens = 29,
    ShowRules = 30,
    ShowAudioCues = 31,
    ShowPresentationIcons = 32,
    Stations = 33,
    Tracks = 34,
    Vehicles = 35,
    VehicleSeats = 36,
    TourViews = 37,
    FossilSets = 38,
    FossilPieces = 39,
    FossilSlots = 40,
    CloningCenters = 41,
    ImmersiveModePolicies = 42,
    Cameras = 43,
    PersonNamePools = 44,
    Weather = 45,
    AmbientSpawns = 46,
    Environments = 47,
    MaintenanceDefinitionsBySecondaryId = 48,
    FacilitiesBySecondaryId = 49,
    StaffBySecondaryId = 50,
    TexturePaths = 51,
    ModelPaths = 52,
    ParticleEffectPaths = 53,
    ScenePaths = 54,
};

inline constexpr std::uint8_t kWorldDefinitionRecordListCount = 48;

enum class WorldDefinitionSingletonKey : std::uint8_t {
    AnimalAdoptionOfferConfiguration = 0,
    CleanlinessPolicy = 1,
    GuestManagerPolicy = 2,
    BiomeDetailPlacement = 3,
    ShowPlatformUpgrades = 4,
    FossilPlacement = 5,
    SimulationTiming = 6,
    GuestGeneration = 7,
    BehaviorSelectionPolicy = 8,
    NeedAdjustment = 9,
    TranquilizerMode = 10,
    ZooAdmission = 11,
    TankSurfacePolicy = 12,
    TankDepthPolicy = 13,
    TankEditPolicy = 14,
    ShowPresentation = 15,
    ShowScheduling = 16,
    ShowScoring = 17,
    ShowEditorPresentation = 18,
    TourScoring = 19,
    StaffWaterCleaning = 20,
    StaffManager = 21,
};

inline constexpr std::uint8_t kWorldDefinitionSingletonCount = 22;

// One presentation file that a definition names: its path text and the dependency id it is looked up by.
struct DemandLoadedPath {
    std::string path;
    DefinitionId id;

    friend bool operator==(const DemandLoadedPath&, const DemandLoadedPath&) = default;
};

// Sorted by id, without repeated ids.
using DemandLoadedPathTable = std::vector<DemandLoadedPath>;

struct WorldDefinitionAsset {
#define KELVANE_WORLD_DEFINITION_LIST_MEMBER(kind, list, Record) std::vector<Record> list;
    KELVANE_WORLD_DEFINITION_RECORD_LISTS(KELVANE_WORLD_DEFINITION_LIST_MEMBER)
#undef KELVANE_WORLD_DEFINITION_LIST_MEMBER

#define KELVANE_WORLD_DEFINITION_SINGLETON_MEMBER(key, member, Value) std::optional<Value> member;
    KELVANE_WORLD_DEFINITION_SINGLETONS(KELVANE_WORLD_DEFINITION_SINGLETON_MEMBER)
#undef KELVANE_WORLD_DEFINITION_SINGLETON_MEMBER

    // The traversability manager's ground viewing numbers; not indexed by the set.
    std::optional<GroundViewingPolicy> ground_viewing;

    // The revision of the installed archives that the document's sources were read against, when known.
    std::optional<std::uint64_t> archive_revision;

    DemandLoadedPathTable texture_paths;
    DemandLoadedPathTable model_paths;
    DemandLoadedPathTable particle_effect_paths;
    DemandLoadedPathTable scene_paths;
    // Not indexed by the set.
    DemandLoadedPathTable actor_manifest_paths;
};

// The record list of one kind, with the id the index keys its records by.
template <std::uint8_t Kind>
struct WorldDefinitionRecordList;

#define KELVANE_WORLD_DEFINITION_LIST_TRAITS(kind, list, RecordType)                                         \
    template <>                                                                                              \
    struct WorldDefinitionRecordList<kind> {                                                                 \
        using Record = RecordType;                                                                           \
        static const std::vector<Record>& of(const WorldDefinitionAsset& document) { return document.list; } \
        template <class R = Record>                                                                          \
        static const DefinitionId& key_of(const R& record) {                                                 \
            return record.id;                                                                                \
        }                                                                                                    \
    };
KELVANE_WORLD_DEFINITION_RECORD_LISTS(KELVANE_WORLD_DEFINITION_LIST_TRAITS)
#undef KELVANE_WORLD_DEFINITION_LIST_TRAITS

#define KELVANE_WORLD_DEFINITION_SECONDARY_LIST_TRAITS(kind, list, RecordType)                               \
    template <>                                                                                              \
    struct WorldDefinitionRecordList<kind> {                                                                 \
        using Record = RecordType;                                                                           \
        static const std::vector<Record>& of(const WorldDefinitionAsset& document) { return document.list; } \
        static const DefinitionId& key_of(const Record& record) { return record.secondary_id; }              \
    };
KELVANE_WORLD_DEFINITION_SECONDARY_LIST_TRAITS(48, maintenance_definitions, MaintenanceDefinition)
KELVANE_WORLD_DEFINITION_SECONDARY_LIST_TRAITS(49, facilities, FacilityDefinition)
KELVANE_WORLD_DEFINITION_SECONDARY_LIST_TRAITS(50, staff, StaffDefinition)
#undef KELVANE_WORLD_DEFINITION_SECONDARY_LIST_TRAITS

// The singleton value of one key.
template <std::uint8_t Key>
struct WorldDefinitionSingleton;

#define KELVANE_WORLD_DEFINITION_SINGLETON_TRAITS(key, member, ValueType)                                       \
    template <>                                                                                                 \
    struct WorldDefinitionSingleton<key> {                                                                      \
        using Value = ValueType;                                                                                \
        static const std::optional<Value>& of(const WorldDefinitionAsset& document) { return document.member; } \
    };
KELVANE_WORLD_DEFINITION_SINGLETONS(KELVANE_WORLD_DEFINITION_SINGLETON_TRAITS)
#undef KELVANE_WORLD_DEFINITION_SINGLETON_TRAITS

// The id that a fame-threshold record is indexed under: the stable id of "fame-threshold:" followed by the
// threshold in decimal.
DefinitionId fame_threshold_index_id(std::uint16_t threshold);

}  // namespace kelvane_game_assets::world_definitions
