// The records and singleton values that world-definition documents are lowered into, with the members that the
// active definition set and its lookups read. The lowering adds what else each record carries; a record here holds
// at least the 16-byte definition id under which the set indexes it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions {

// Ordered as byte strings, byte 0 first, each byte unsigned.
using DefinitionId = kelvane_game_data::stable_id::StableId;

// A record whose only member the loading subsystem reads is its definition id. The kind keeps the record types of
// different lists apart.
template <std::uint8_t Kind>
struct IdOnlyDefinitionRecord {
    DefinitionId id;

    friend bool operator==(const IdOnlyDefinitionRecord&, const IdOnlyDefinitionRecord&) = default;
};

// Records indexed under a second id as well (facilities, maintenance definitions, staff, show stages).
template <std::uint8_t Kind>
struct TwoIdDefinitionRecord {
    DefinitionId id;
    DefinitionId secondary_id;

    friend bool operator==(const TwoIdDefinitionRecord&, const TwoIdDefinitionRecord&) = default;
};

using ObjectDefinition = IdOnlyDefinitionRecord<0>;
using PlaceableDefinition = IdOnlyDefinitionRecord<1>;
using FacilityDefinition = TwoIdDefinitionRecord<2>;
using MaintenanceDefinition = TwoIdDefinitionRecord<3>;
using StaffDefinition = TwoIdDefinitionRecord<4>;
using StaffJobDefinition = IdOnlyDefinitionRecord<5>;
// The value a staff request controller compares its watched attribute with: a number, or a flag for boolean
// attributes.
struct StaffRequestThreshold {
    enum class Kind : std::uint8_t { Number, Flag };
    Kind kind = Kind::Number;
    float number = 0.0F;
    bool flag = false;

    static StaffRequestThreshold of_number(float value) { return {Kind::Number, value, false}; }
    static StaffRequestThreshold of_flag(bool value) { return {Kind::Flag, 0.0F, value}; }

    friend bool operator==(const StaffRequestThreshold&, const StaffRequestThreshold&) = default;
};

// Raises a staff job when an object's attribute crosses the threshold and cancels it when it crosses back.
// Several controllers may share one id; each document's list is in ascending id order.
struct StaffRequestControllerDefinition {
    // The stable id of the lowered definition's key.
    DefinitionId id;
    std::optional<DefinitionId> binder_name{};
    std::optional<DefinitionId> attribute_key{};
    StaffRequestThreshold threshold = StaffRequestThreshold::of_number(101.0F);
    StaffRequestThreshold cancel_threshold = StaffRequestThreshold::of_number(0.0F);
    // One of the five comparisons 0..4 of the staff-request runtime.
    std::uint8_t test_type = 4;
    std::uint8_t cancel_test_type = 1;
    bool trigger_on_creation = false;
    bool trigger_on_destruction = false;
    float priority = 2.0F;
    std::optional<DefinitionId> token_key{};
    std::optional<DefinitionId> subject_type{};
    std::optional<DefinitionId> target{};
    std::optional<DefinitionId> staff{};

    friend bool operator==(const StaffRequestControllerDefinition&, const StaffRequestControllerDefinition&) = default;
};

// One slot of the viewing-area slot template that the lowering driver resolves for a definition set; its members
// come with that driver.
struct ViewingAreaSlot {
    friend bool operator==(const ViewingAreaSlot&, const ViewingAreaSlot&) = default;
};

// A concrete viewing area: the set's slot template copied under the viewing area's definition id.
struct ViewingOpportunityDefinition {
    std::vector<ViewingAreaSlot> slots;
    DefinitionId id;
    std::uint16_t template_value = 0;

    friend bool operator==(const ViewingOpportunityDefinition&, const ViewingOpportunityDefinition&) = default;
};

// The movers a fence keeps out (a set bit blocks); only the six lowest bits are defined.
using FenceTraversalBlockingFlags = std::uint16_t;
namespace fence_traversal_blocking {
inline constexpr FenceTraversalBlockingFlags kGuest = 1;
inline constexpr FenceTraversalBlockingFlags kStaff = 2;
inline constexpr FenceTraversalBlockingFlags kAnimal = 4;
inline constexpr FenceTraversalBlockingFlags kVehicle = 8;
}  // namespace fence_traversal_blocking

// An entity type that an open gate lets through.
struct GateOpenTraversal {
    DefinitionId entity_type_id;
    // `fence_traversal_blocking` bits of the movers the type is.
    std::uint16_t traversal_categories = 0;

    friend bool operator==(const GateOpenTraversal&, const GateOpenTraversal&) = default;
};

// How a fence's gate operates; all empty for a fence without one.
struct GatePolicy {
    // As authored.
    std::string open_anim;
    std::string close_anim;
    // Ordered by id; absent when no open score was authored at all.
    std::optional<std::vector<GateOpenTraversal>> open_traversals;
    // The scene and actor of the gate's moving binder; all-zero for none.
    DefinitionId phys_obj_scene_id;
    DefinitionId phys_obj_actor_id;
    std::uint64_t poll_interval_ns = 0;
    std::uint32_t gate_reserved = 0;
    std::uint16_t open_distance_cm = 0;
    std::uint16_t close_distance_cm = 0;
    // Present in every policy of a fence with a gate.
    std::optional<DefinitionId> open_for_entity_type_id;

    friend bool operator==(const GatePolicy&, const GatePolicy&) = default;
};

struct FenceDefinition {
    DefinitionId id;
    // Equal to `id` for a fence that is its own canonical form.
    DefinitionId canonical_fence;

    friend bool operator==(const FenceDefinition&, const FenceDefinition&) = default;
};

struct PathDefinition {
    DefinitionId id;
    std::uint16_t width_cm = 0;
    bool elevated = false;

    friend bool operator==(const PathDefinition&, const PathDefinition&) = default;
};

using BiomeDefinition = IdOnlyDefinitionRecord<11>;
using LocationDefinition = IdOnlyDefinitionRecord<12>;
using BrushDefinition = IdOnlyDefinitionRecord<13>;
using DiseaseDefinition = IdOnlyDefinitionRecord<14>;
using TreatmentDefinition = IdOnlyDefinitionRecord<15>;
using TranquilizerDefinition = IdOnlyDefinitionRecord<16>;
using RampageRule = IdOnlyDefinitionRecord<17>;

// An ordering number the lowering leaves unset.
inline constexpr std::uint64_t kUnsetCatalogueOrdering = std::numeric_limits<std::uint64_t>::max();

// One merged entity-data-shared attribute of a definition.
struct SharedAttribute {
    // ASCII lower-cased.
    std::string name;
    // As written.
    std::string value;

    friend bool operator==(const SharedAttribute&, const SharedAttribute&) = default;
};

// The catalogue tab of an entry.
enum class CatalogueCategory : std::uint8_t {
    Animals = 0,
    Biomes = 1,
    Scenery = 2,
    Facilities = 3,
    Fences = 4,
    Paths = 5,
    Staff = 6,
    Tanks = 7,
    Shows = 8,
    Transport = 9,
};

// Bits of `CatalogueEntry::filter_flags`.
namespace catalogue_filter_flags {
inline constexpr std::uint16_t kPurchasable = 1;
inline constexpr std::uint16_t kBuildable = 2;
inline constexpr std::uint16_t kAdoptable = 4;
inline constexpr std::uint16_t kHireable = 8;
inline constexpr std::uint16_t kExpansion = 16;
inline constexpr std::uint16_t kModded = 32;
inline constexpr std::uint16_t kHiddenUntilUnlocked = 64;
}  // namespace catalogue_filter_flags

struct CatalogueEntry {
    DefinitionId id;
    // The authored UI sort text; empty when the source has none.
    std::string ui_sort;
    // The authored binder or type name (the definition's binding key), as written.
    std::string type_name;
    // Where the row came from: the two words of the lowering driver's catalogue source, then the start offset of
    // the definition's element; unset until the lowering hub stamps them.
    std::array<std::uint64_t, 3> ordering{kUnsetCatalogueOrdering, kUnsetCatalogueOrdering, kUnsetCatalogueOrdering};
    // The members below start empty (all-zero ids), so rows built from the four above stay complete.
    // Sorted by name, each name once, no empty value.
    std::vector<SharedAttribute> attributes{};
    // Type filter ids.
    std::vector<DefinitionId> type_ids{};
    // The definition the entry offers; all-zero for none.
    DefinitionId subject_definition_id{};
    // All-zero for none.
    DefinitionId kind_id{};
    // Localisation key of the name; all-zero for none.
    DefinitionId name_key_id{};
    // All-zero for none.
    DefinitionId icon_id{};
    // `catalogue_filter_flags` bits.
    std::uint16_t filter_flags = 0;
    CatalogueCategory category = CatalogueCategory::Animals;

    friend bool operator==(const CatalogueEntry&, const CatalogueEntry&) = default;
};

using BestiaryEntry = IdOnlyDefinitionRecord<19>;
using ResearchDefinition = IdOnlyDefinitionRecord<20>;

struct UnlockDefinition {
    DefinitionId id;
    // The definition that the unlock makes available.
    DefinitionId target;

    friend bool operator==(const UnlockDefinition&, const UnlockDefinition&) = default;
};

using RatingDefinition = IdOnlyDefinitionRecord<22>;

// Indexed under a derived id (see `fame_threshold_index_id`), not under `id`.
struct FameThreshold {
    DefinitionId id;
    std::uint16_t threshold = 0;

    friend bool operator==(const FameThreshold&, const FameThreshold&) = default;
};

using AwardDefinition = IdOnlyDefinitionRecord<24>;
using TankDefinition = IdOnlyDefinitionRecord<25>;
using AquaticRequirement = IdOnlyDefinitionRecord<26>;
using ShowStageDefinition = TwoIdDefinitionRecord<27>;
using TrickDefinition = IdOnlyDefinitionRecord<28>;
using TrickOutcomeToken = IdOnlyDefinitionRecord<29>;
using ShowRule = IdOnlyDefinitionRecord<30>;
using ShowAudioCue = IdOnlyDefinitionRecord<31>;
using ShowPresentationIcon = IdOnlyDefinitionRecord<32>;
using StationDefinition = IdOnlyDefinitionRecord<33>;
using TrackDefinition = IdOnlyDefinitionRecord<34>;
using VehicleDefinition = IdOnlyDefinitionRecord<35>;

struct VehicleSeatDefinition {
    DefinitionId id;
    // The vehicle the seat belongs to.
    DefinitionId vehicle;
    std::uint16_t seat_index = 0;

    friend bool operator==(const VehicleSeatDefinition&, const VehicleSeatDefinition&) = default;
};

using TourViewDefinition = IdOnlyDefinitionRecord<37>;
using FossilSetDefinition = IdOnlyDefinitionRecord<38>;
using FossilPieceDefinition = IdOnlyDefinitionRecord<39>;
using FossilSlotDefinition = IdOnlyDefinitionRecord<40>;
using CloningCenterDefinition = IdOnlyDefinitionRecord<41>;
using ImmersiveModePolicy = IdOnlyDefinitionRecord<42>;
using CameraDefinition = IdOnlyDefinitionRecord<43>;
using PersonNamePool = IdOnlyDefinitionRecord<44>;
using WeatherDefinition = IdOnlyDefinitionRecord<45>;
using AmbientSpawnDefinition = IdOnlyDefinitionRecord<46>;
using EnvironmentDefinition = IdOnlyDefinitionRecord<47>;

enum class TransactionType : std::uint8_t { Debit = 0, Credit = 1, SetCash = 2, AddUser = 3, RemoveUser = 4 };
// How a transaction's amount is found.
enum class TransactionCostType : std::uint8_t { Set = 0, Parent = 1, PercentOfParent = 2, Random = 3 };
enum class TransactionPeriod : std::uint8_t { Demand = 0, Once = 1, Daily = 2, Monthly = 3, Yearly = 4 };

// One economy transaction of an object, amounts in authored dollars. With `Set` the amount is `cost`, or the entry
// of `cost_choices` at `cost_index` when there are choices; `PercentOfParent` takes `cost` percent of the parent
// object's price; `Random` works from `min_cost`, `max_cost` and `cost_step`.
struct AuthoredTransaction {
    // Unique within an object's list.
    DefinitionId transaction_id;
    TransactionType transaction_type = TransactionType::Debit;
    TransactionCostType cost_type = TransactionCostType::Set;
    TransactionPeriod period = TransactionPeriod::Demand;
    std::vector<float> cost_choices;
    std::uint64_t cost_index = 0;
    // All-zero for none.
    DefinitionId category_id;
    float cost = 0.0F;
    float min_cost = 0.0F;
    float max_cost = 0.0F;
    float cost_step = 0.0F;
    std::int32_t frequency = 1;
    bool aggregate = true;
    bool track_on_parent = true;
    std::optional<DefinitionId> target_id;
    // The transaction that follows this one in the same list.
    std::optional<DefinitionId> next_transaction_id;

    friend bool operator==(const AuthoredTransaction&, const AuthoredTransaction&) = default;
};

// ---- guests ----

enum class GuestNeedKind : std::uint8_t { Hunger, Thirst, Dessert, Gift, Energy, Restroom, Social, Amusement };

// One need of a guest type on the permille scale (1000 is fully satisfied).
struct GuestNeedDefinition {
    GuestNeedKind kind = GuestNeedKind::Hunger;
    std::uint16_t minimum_initial_permille = 0;
    std::uint16_t maximum_initial_permille = 0;
    // Permille with 16 fractional bits.
    std::int32_t adjustment_q16 = 0;
    std::uint16_t reconsider_threshold_permille = 0;
    // Up to 1010 when read from a classic binder.
    std::uint16_t critical_threshold_permille = 0;
    std::optional<std::uint16_t> cessation_threshold_permille{};

    friend bool operator==(const GuestNeedDefinition&, const GuestNeedDefinition&) = default;
};

enum class GuestDestinationPurpose : std::uint8_t {
    View,
    Food,
    Drink,
    Restroom,
    Rest,
    Education,
    Shop,
    Exit,
    Show,
    Tour
};

enum class GuestMemoryKind : std::uint8_t {
    AnimalView,
    Facility,
    Education,
    Crowding,
    Litter,
    Scenery,
    Danger,
    Show,
    Tour
};

// How strongly a guest type is drawn to a kind of destination, and the need that draws it.
struct GuestDestinationWeight {
    GuestDestinationPurpose purpose = GuestDestinationPurpose::View;
    std::int16_t weight = 0;
    GuestNeedKind need = GuestNeedKind::Social;
    std::uint16_t minimum_need_permille = 0;
    std::uint32_t radius_cm = 0;

    friend bool operator==(const GuestDestinationWeight&, const GuestDestinationWeight&) = default;
};

// What a guest type remembers of a kind of experience, and for how long.
struct GuestMemoryReaction {
    GuestMemoryKind kind = GuestMemoryKind::AnimalView;
    std::int16_t satisfaction_delta = 0;
    std::int16_t education_delta = 0;
    std::uint64_t retention_ticks = 0;

    friend bool operator==(const GuestMemoryReaction&, const GuestMemoryReaction&) = default;
};

enum class GuestRarity : std::uint8_t { Common, Uncommon, Rare };

enum class GuestMemoryReplacement : std::uint8_t { Oldest, LowestAbsoluteValue };

// When and how much a guest donates; each value finite and greater than zero.
struct GuestDonationPolicy {
    float donation_threshold = 0.0F;
    float preferred_animal_donate_factor = 0.0F;
    float sensor_radius = 0.0F;

    friend bool operator==(const GuestDonationPolicy&, const GuestDonationPolicy&) = default;
};

// A classic guest state variable other than a need, with 16 fractional bits.
struct GuestStateVariable {
    std::optional<std::int32_t> trigger_threshold_q16{};
    std::optional<std::int32_t> cessation_threshold_q16{};
    std::int32_t initial_value_q16 = 0;
    std::int32_t adjustment_q16 = 0;

    friend bool operator==(const GuestStateVariable&, const GuestStateVariable&) = default;
};

// One guest type.
struct GuestDefinition {
    DefinitionId id;
    // All-zero when none.
    DefinitionId object_definition_id{};
    std::vector<DefinitionId> type_ids{};
    DefinitionId person_name_pool_id{};
    GuestRarity rarity = GuestRarity::Common;
    std::vector<GuestNeedDefinition> needs{};
    std::vector<GuestDestinationWeight> destinations{};
    std::vector<GuestMemoryReaction> memory_reactions{};
    std::optional<std::string> stop_animation_name{};
    std::optional<std::string> torso_look{};
    std::optional<std::string> waist_look{};
    std::optional<GuestDonationPolicy> donation_policy{};
    std::optional<GuestStateVariable> view_animals_state{};
    std::optional<GuestStateVariable> happiness_state{};
    std::uint64_t memory_retention_ticks = 0;
    std::uint16_t memory_capacity = 0;
    GuestMemoryReplacement memory_replacement = GuestMemoryReplacement::Oldest;
    std::int32_t minimum_cash_cents = 0;
    std::int32_t maximum_cash_cents = 0;
    // At least 1; 16 fractional bits.
    std::uint32_t preferred_animal_view_factor_q16 = 0;
    std::int32_t initial_departure_points_q16 = 0;
    float move_speed_mps = 0.0F;
    std::uint32_t patience_ticks = 0;
    std::uint16_t collision_radius_cm = 0;
    std::optional<DefinitionId> actor_file_id{};

    friend bool operator==(const GuestDefinition&, const GuestDefinition&) = default;
};

// ---- singleton values ----

// A singleton value whose members come with its lowering. The key keeps the types apart.
template <std::uint8_t Key>
struct WorldDefinitionPolicy {
    friend bool operator==(const WorldDefinitionPolicy&, const WorldDefinitionPolicy&) = default;
};

// Adoption slots unlocked at a fame level.
struct AdoptionFameSlot {
    std::uint16_t fame = 0;
    std::uint16_t slots = 0;
    // All-zero when absent.
    DefinitionId locid;

    friend bool operator==(const AdoptionFameSlot&, const AdoptionFameSlot&) = default;
};

// How many animals the adoption panel offers at once: base slots, slots unlocked by fame, and extra slots of the
// installed expansions.
struct AdoptionSlotPolicy {
    std::vector<AdoptionFameSlot> fame_slots;
    std::uint16_t slots = 0;
    std::uint16_t extra_slots = 0;

    friend bool operator==(const AdoptionSlotPolicy&, const AdoptionSlotPolicy&) = default;
};
using AnimalAdoptionOfferConfiguration = AdoptionSlotPolicy;
using CleanlinessPolicy = WorldDefinitionPolicy<1>;
using GuestManagerPolicy = WorldDefinitionPolicy<2>;
using BiomeDetailPlacementPolicy = WorldDefinitionPolicy<3>;

struct ShowPlatformUpgrade {
    // The object definition the upgrade places.
    DefinitionId object;
    std::int64_t price_cents = 0;
    std::int64_t refund_cents = 0;

    friend bool operator==(const ShowPlatformUpgrade&, const ShowPlatformUpgrade&) = default;
};

// Indexed by upgrade number.
struct ShowPlatformUpgrades {
    std::vector<ShowPlatformUpgrade> upgrades;

    friend bool operator==(const ShowPlatformUpgrades&, const ShowPlatformUpgrades&) = default;
};

using FossilPlacementPolicy = WorldDefinitionPolicy<5>;

// One simulation speed: numerator / denominator times normal speed.
struct SpeedMultiplier {
    std::uint16_t numerator = 1;
    std::uint16_t denominator = 1;

    friend bool operator==(const SpeedMultiplier&, const SpeedMultiplier&) = default;
};

enum class CalendarLeapPolicy : std::uint8_t { None, Gregorian };

// The zoo calendar: twelve authored month lengths, the date of day 0 and the leap-year rule.
struct NativeCalendarPolicy {
    // Days of each month, January first.
    std::array<std::uint8_t, 12> month_lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::uint16_t epoch_year = 1;
    // Counted from 1.
    std::uint8_t epoch_month = 1;
    // Counted from 1.
    std::uint8_t epoch_day = 1;
    CalendarLeapPolicy leap_policy = CalendarLeapPolicy::Gregorian;

    friend bool operator==(const NativeCalendarPolicy&, const NativeCalendarPolicy&) = default;
};

struct SimulationTimingDefinition {
    // Fixed simulation steps per second.
    std::uint16_t fixed_rate_hz = 0;
    std::uint32_t ticks_per_zoo_day = 0;
    NativeCalendarPolicy calendar;
    // The speed table, in document order.
    std::vector<SpeedMultiplier> speed_multipliers;

    friend bool operator==(const SimulationTimingDefinition&, const SimulationTimingDefinition&) = default;
};

using GuestGenerationPolicy = WorldDefinitionPolicy<7>;
using BehaviorSelectionPolicy = WorldDefinitionPolicy<8>;
using NeedAdjustmentPolicy = WorldDefinitionPolicy<9>;
using TranquilizerModePolicy = WorldDefinitionPolicy<10>;
// The three admission prices a zoo can charge.
struct ZooAdmissionPriceDefinition {
    std::int32_t cheap_cents = 0;
    std::int32_t moderate_cents = 0;
    std::int32_t expensive_cents = 0;

    friend bool operator==(const ZooAdmissionPriceDefinition&, const ZooAdmissionPriceDefinition&) = default;
};
using ZooAdmissionPolicy = ZooAdmissionPriceDefinition;
using TankSurfacePolicy = WorldDefinitionPolicy<12>;
using TankDepthPolicy = WorldDefinitionPolicy<13>;
using TankEditPolicy = WorldDefinitionPolicy<14>;
using ShowPresentationPolicy = WorldDefinitionPolicy<15>;
struct ShowSchedulingPolicy {
    // Set when the definition is finished from the show presentation and show editor intervals (0 when absent).
    std::uint64_t presentation_interval_nanos = 0;
    std::uint64_t editor_interval_nanos = 0;

    friend bool operator==(const ShowSchedulingPolicy&, const ShowSchedulingPolicy&) = default;
};
using ShowScoringPolicy = WorldDefinitionPolicy<17>;
using ShowEditorPresentationPolicy = WorldDefinitionPolicy<18>;
using TourScoringPolicy = WorldDefinitionPolicy<19>;
using StaffWaterCleaningPolicy = WorldDefinitionPolicy<20>;
// One token a staff job hands on.
struct StaffTokenEntry {
    std::optional<DefinitionId> name{};
    std::optional<DefinitionId> give_to{};
    std::optional<DefinitionId> payload{};
    std::optional<bool> force{};
    // The stable id of the token element's name.
    DefinitionId token_key{};

    friend bool operator==(const StaffTokenEntry&, const StaffTokenEntry&) = default;
};

// Zoo-wide tuning of staff job handling and the staff token vocabulary.
struct StaffManagerPolicy {
    std::vector<StaffTokenEntry> tokens;
    std::vector<DefinitionId> types_that_staff_care_about;
    DefinitionId definition_id;
    float displacement_x = 0.0F;
    float displacement_y = 0.0F;
    float job_safe_distance = 6.0F;
    float steal_job_threshold = 10.0F;
    // Seconds.
    float bad_entity_cleanup_interval = 30.0F;
    float paleontologist_search_delay = 120.0F;
    std::int32_t time_category_duration = 1;

    friend bool operator==(const StaffManagerPolicy&, const StaffManagerPolicy&) = default;
};

}  // namespace kelvane_game_assets::world_definitions
