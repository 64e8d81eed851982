// The records and singleton values that world-definition documents are lowered into, with the members that the
// active definition set and its lookups read. The lowering adds what else each record carries; a record here holds
// at least the 16-byte definition id under which the set indexes it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_definitions.hpp"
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

// What a view of the object scores, keyed by the name of what is viewed; unset scores are 0.
struct ObjectViewScore {
    DefinitionId subject_id{};
    float view_score = 0.0F;
    float tour_score = 0.0F;
    float donate_score = 0.0F;
    float ent_score = 0.0F;

    friend bool operator==(const ObjectViewScore&, const ObjectViewScore&) = default;
};

// Bit 12 of an object's declared properties: the object counts as a water boundary.
inline constexpr std::uint16_t kObjectWaterBoundaryProperty = 1U << 12;

enum class TransactionType : std::uint8_t { Debit = 0, Credit = 1, SetCash = 2, AddUser = 3, RemoveUser = 4 };
// How a transaction's amount is found.
enum class TransactionCostType : std::uint8_t { Set = 0, Parent = 1, PercentOfParent = 2, Random = 3 };
enum class TransactionPeriod : std::uint8_t { Demand = 0, Once = 1, Daily = 2, Monthly = 3, Yearly = 4 };

// The cost choices of a transaction. Records of names that match loosely read the same elements, so they share one
// list instead of a copy each; immutable once lowered and compared by value.
class TransactionCostChoices {
public:
    TransactionCostChoices() = default;
    TransactionCostChoices(std::vector<float> choices)
        : choices_(choices.empty() ? nullptr : std::make_shared<const std::vector<float>>(std::move(choices))) {}
    TransactionCostChoices(std::initializer_list<float> choices)
        : TransactionCostChoices(std::vector<float>(choices)) {}

    std::span<const float> values() const noexcept {
        return choices_ ? std::span<const float>(*choices_) : std::span<const float>();
    }
    bool empty() const noexcept { return values().empty(); }
    std::size_t size() const noexcept { return values().size(); }
    float operator[](std::size_t i) const { return values()[i]; }

    friend bool operator==(const TransactionCostChoices& a, const TransactionCostChoices& b) {
        return std::ranges::equal(a.values(), b.values());
    }

private:
    std::shared_ptr<const std::vector<float>> choices_;
};

// One economy transaction of an object, amounts in authored dollars. With `Set` the amount is `cost`, or the entry
// of `cost_choices` at `cost_index` when there are choices; `PercentOfParent` takes `cost` percent of the parent
// object's price; `Random` works from `min_cost`, `max_cost` and `cost_step`.
struct AuthoredTransaction {
    // Unique within an object's list.
    DefinitionId transaction_id;
    TransactionType transaction_type = TransactionType::Debit;
    TransactionCostType cost_type = TransactionCostType::Set;
    TransactionPeriod period = TransactionPeriod::Demand;
    TransactionCostChoices cost_choices;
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

// ---- objects, placeables and facilities ----

// What an object is, as authored words and declared types name it.
enum class ObjectKind : std::uint8_t {
    Scenery = 0,
    Shelter = 1,
    Food = 2,
    Water = 3,
    Enrichment = 4,
    DonationBox = 5,
    Bin = 6,
    Bench = 7,
    Facility = 8,
    Fence = 9,
    Gate = 10,
    Path = 11,
    Staff = 12,
    Guest = 13,
    Animal = 14,
    Tank = 15,
    ShowStage = 16,
    Station = 17,
    Vehicle = 18,
    Laboratory = 19,
};

// How placement treats an object.
enum class ObjectPlacementClass : std::uint8_t {
    Building = 0,
    Entrance = 1,
    Fence = 2,
    Curb = 3,
    ZooWall = 4,
    Foliage = 5,
    Other = 6,
};

enum class StaffJobKind : std::uint8_t {
    Feed = 0,
    RefillWater = 1,
    CleanHabitat = 2,
    EmptyBin = 3,
    SweepLitter = 4,
    Repair = 5,
    Treat = 6,
    Educate = 7,
    Entertain = 8,
    Tranquilize = 9,
    Capture = 10,
    MaintainTank = 11,
    OperateShow = 12,
};

enum class StaffRoleKind : std::uint8_t {
    None = 0,
    Keeper = 1,
    Maintenance = 2,
    Educator = 3,
    Veterinarian = 4,
    Entertainer = 5,
    Trainer = 6,
    Presenter = 7,
    Paleontologist = 8,
    Recovery = 9,
};

// Tag bits of `ObjectDefinition::declared_properties`.
namespace object_tag_flags {
inline constexpr std::uint16_t kAnimalUsable = 1;
inline constexpr std::uint16_t kGuestUsable = 2;
inline constexpr std::uint16_t kStaffOnly = 4;
inline constexpr std::uint16_t kIndoor = 8;
inline constexpr std::uint16_t kOutdoor = 16;
inline constexpr std::uint16_t kWaterPlaceable = 32;
inline constexpr std::uint16_t kWallPlaceable = 64;
inline constexpr std::uint16_t kPathRequired = 128;
inline constexpr std::uint16_t kDonationAcceptor = 256;
inline constexpr std::uint16_t kViewable = 512;
inline constexpr std::uint16_t kDeletable = 1024;
inline constexpr std::uint16_t kSaveRelevant = 2048;
inline constexpr std::uint16_t kWaterBoundary = 4096;
inline constexpr std::uint16_t kAnimalWaste = 8192;
}  // namespace object_tag_flags

// Bits of `PlaceableDefinition::constraint_flags`; bit 8 flattens the terrain under the object.
namespace placement_constraint_flags {
inline constexpr std::uint32_t kRequirePath = 1;
inline constexpr std::uint32_t kRequireHabitat = 2;
inline constexpr std::uint32_t kRequireWater = 4;
inline constexpr std::uint32_t kRequireLand = 8;
inline constexpr std::uint32_t kRequireWall = 16;
inline constexpr std::uint32_t kRequireFlat = 32;
inline constexpr std::uint32_t kAllowOverlapScenery = 64;
inline constexpr std::uint32_t kFlattenTerrain = 256;
inline constexpr std::uint32_t kAll = 0x17F;
}  // namespace placement_constraint_flags

// A user-interface request sent when the object is selected.
struct SelectedUiBroadcast {
    // As written.
    std::string target_name;
    // Activation rather than visibility.
    bool activation = false;
    // On or shown.
    bool enable = false;

    friend bool operator==(const SelectedUiBroadcast&, const SelectedUiBroadcast&) = default;
};

// Where a detached object goes: killed, dropped, falling, or to a named target (all-zero when none is named).
struct DetachDestination {
    enum class Kind : std::uint8_t { Kill = 0, Drop = 1, Fall = 2, Target = 3 };

    Kind kind = Kind::Target;
    DefinitionId target{};

    friend bool operator==(const DetachDestination&, const DetachDestination&) = default;
};

struct DetachCreatedObject {
    DefinitionId object_id{};
    DetachDestination destination{};

    friend bool operator==(const DetachCreatedObject&, const DetachCreatedObject&) = default;
};

// One named detach action of an object.
struct DetachActionRecord {
    DefinitionId action_id{};
    DetachDestination destination{};
    std::vector<DetachCreatedObject> created_objects{};

    friend bool operator==(const DetachActionRecord&, const DetachActionRecord&) = default;
};

// A sub-model of an object hung on a named binder.
struct NamedPhysicalPresentation {
    // Trimmed, case kept; only for binders attached to a node of the main model.
    std::optional<std::string> attach_node{};
    DefinitionId binder_id{};
    // All-zero when the binder has no resolved scene.
    DefinitionId scene_id{};
    float scale = 1.0F;
    bool required = true;
    bool initially_visible = true;
    bool use_node_rotation = false;

    friend bool operator==(const NamedPhysicalPresentation&, const NamedPhysicalPresentation&) = default;
};

struct NamedBinderRecord {
    DefinitionId binder_id{};
    bool no_caustics = false;
    bool has_decal = false;

    friend bool operator==(const NamedBinderRecord&, const NamedBinderRecord&) = default;
};

// One place of an interaction container where an entity enters, uses and leaves the object.
struct InteractionSlotRecord {
    // All-zero for an unnamed binder.
    DefinitionId binder_id{};
    DefinitionId exclusive_id{};
    DefinitionId enter_behavior_set_id{};
    DefinitionId use_behavior_set_id{};
    DefinitionId exit_behavior_set_id{};
    std::string target_node{};
    bool queue = false;
    bool own_contents = false;
    bool hide_contents = false;
    std::uint8_t capacity = 1;

    friend bool operator==(const InteractionSlotRecord&, const InteractionSlotRecord&) = default;
};

struct RealPhysicsParameters {
    float shape_radius = 0.0F;
    float max_splash_speed = 0.0F;
    float max_splash_strength = 0.0F;

    friend bool operator==(const RealPhysicsParameters&, const RealPhysicsParameters&) = default;
};

struct FoodContainerData {
    // 16 fractional bits.
    std::int32_t food_level_q16 = 0;
    std::optional<DefinitionId> prop_id{};
    bool holds_water = false;

    friend bool operator==(const FoodContainerData&, const FoodContainerData&) = default;
};

struct ObjectDestructionData {
    DefinitionId explosion_effect_id{};
    DefinitionId explosion_sound_cue_id{};
    DefinitionId rubble_binder_id{};
    DefinitionId ruin_binder_id{};
    std::uint64_t remove_after_nanos = 0;
    std::uint16_t particle_count = 0;
    bool apply_physics_to_rubble = false;
    float rubble_force_min = 0.0F;
    float rubble_force_max = 0.0F;
    float rubble_pitch_angle = 0.0F;
    std::int32_t rubble_start_height_cm = 0;

    friend bool operator==(const ObjectDestructionData&, const ObjectDestructionData&) = default;
};

// An object's record. The first members are those every object lowering fills (fences and typed-binder paths
// among them); the rest is the placeable object's layout.
struct ObjectDefinition {
    // The definition id.
    DefinitionId id{};
    // The key, then up to two primary declared types.
    std::vector<std::string> names{};
    // Ascending.
    std::vector<DefinitionId> type_ids{};
    // The definition or a declared type carries a trick component.
    bool has_tricks = false;
    std::vector<AuthoredTransaction> transactions{};
    // The text key of the name and help text; all-zero for none.
    DefinitionId help_id{};
    // The catalogue image; all-zero for none.
    DefinitionId icon_id{};
    // Placement or adoption price.
    std::int64_t price_cents = 0;
    // An `ObjectKind` value.
    std::uint8_t object_kind = 0;
    // In subject id order.
    std::vector<ObjectViewScore> view_scores{};
    // `object_tag_flags` bits; no others.
    std::uint16_t declared_properties = 0;

    // Always empty here.
    std::vector<std::array<std::uint8_t, 4>> reserved_list{};
    std::vector<DetachActionRecord> detach_actions{};
    std::vector<SelectedUiBroadcast> selected_ui_broadcasts{};
    std::vector<NamedPhysicalPresentation> named_physical_presentations{};
    // Ascending by binder name.
    std::vector<NamedBinderRecord> named_binders{};
    std::vector<InteractionSlotRecord> interaction_slots{};
    std::vector<DefinitionId> biome_ids{};
    std::optional<float> main_splash_scale{};
    std::optional<RealPhysicsParameters> real_physics{};
    std::optional<FoodContainerData> food_container{};
    std::optional<ObjectDestructionData> destruction{};
    DefinitionId information_view_class_id{};
    DefinitionId description_text_id{};
    DefinitionId bestiary_entry_id{};
    DefinitionId scene_id{};
    DefinitionId biome_location_id{};
    // Affordance bits 0 to 15.
    std::uint64_t affordances = 0;
    float scale = 1.0F;
    float icon_scale = 1.0F;
    std::int32_t upkeep_cents_per_month = 0;
    std::array<std::int16_t, 3> icon_offset_cm{};
    std::optional<DefinitionId> icon_object_scene_id{};
    bool ground_fit = false;
    // 0 tree, 1 plant or marine plant, 2 rock, 3 none.
    std::uint8_t foliage_kind = 3;
    ObjectPlacementClass placement_class = ObjectPlacementClass::Other;

    friend bool operator==(const ObjectDefinition&, const ObjectDefinition&) = default;
};

// Bits of `FootprintCell::flags`.
namespace footprint_cell_flags {
inline constexpr std::uint16_t kOccupied = 1;
inline constexpr std::uint16_t kWalkable = 2;
inline constexpr std::uint16_t kEntrance = 4;
inline constexpr std::uint16_t kWater = 8;
inline constexpr std::uint16_t kFoundationRequired = 16;
inline constexpr std::uint16_t kAll = 31;
}  // namespace footprint_cell_flags

// One metre-square cell, counted from the footprint's minimum corner; may be negative.
struct FootprintCell {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t flags = 0;

    friend bool operator==(const FootprintCell&, const FootprintCell&) = default;
};

enum class EntrancePurpose : std::uint8_t { Guest = 0, Staff = 1, Service = 2, Vehicle = 3, Animal = 4 };

struct PlaceableEntrance {
    std::array<std::int16_t, 3> position{};
    // Full scale 32767; neither normalised nor validated.
    std::array<std::int16_t, 3> forward{0, 0, 32767};
    EntrancePurpose purpose = EntrancePurpose::Guest;

    friend bool operator==(const PlaceableEntrance&, const PlaceableEntrance&) = default;
};

// Where and how an object may be placed.
struct PlaceableDefinition {
    // The definition id, equal to the object's.
    DefinitionId id{};
    std::vector<FootprintCell> footprint_cells{};
    std::vector<FootprintCell> diagonal_footprint_cells{};
    std::vector<PlaceableEntrance> entrances{};
    std::int64_t price_cents = 0;
    // All-zero when nothing unlocks it.
    DefinitionId unlock_requirement_id{};
    float weight = 1.0F;
    // Pivot offset of the cells from the footprint's minimum corner.
    std::array<std::int16_t, 2> origin_cm{};
    std::array<std::int16_t, 2> diagonal_origin_cm{};
    // `placement_constraint_flags` bits.
    std::uint32_t constraint_flags = 0;
    // Metres.
    float minimum_headroom = 0.0F;
    std::uint16_t rotation_step_degrees = 90;
    std::uint16_t max_slope_permille = 0;
    bool apply_height_modifier = true;
    bool moving_entity_with_grid_footprint = false;
    bool automatic_footprint = false;
    bool stomp_prevented = false;

    friend bool operator==(const PlaceableDefinition&, const PlaceableDefinition&) = default;
};

enum class FacilityServiceKind : std::uint8_t {
    Food = 0,
    Drink = 1,
    Toilet = 2,
    Gift = 3,
    Education = 4,
    Adoption = 5,
    Transport = 6,
    Maintenance = 7,
    Show = 8,
    Laboratory = 9,
};

// The service facts of a facility, keyed by its object as well.
struct FacilityServiceRecord {
    // The definition id.
    DefinitionId id{};
    // The object the facility serves through; all-zero for none.
    DefinitionId secondary_id{};
    std::uint32_t service_ticks = 0;
    std::int32_t fee_cents = 0;
    std::uint16_t capacity = 0;
    // Stock is kept only when not 0.
    std::uint16_t inventory_capacity = 0;
    std::uint16_t inventory_units_per_service = 0;
    std::uint16_t inventory_restock_per_zoo_day = 0;
    FacilityServiceKind service_kind = FacilityServiceKind::Food;
    StaffRoleKind required_staff_kind = StaffRoleKind::None;
    // False for the classic commerce buildings.
    bool service_enabled = true;

    friend bool operator==(const FacilityServiceRecord&, const FacilityServiceRecord&) = default;
};
using FacilityDefinition = FacilityServiceRecord;
// What one service performed on an object undoes.
struct MaintenanceEffect {
    // All-zero for none.
    DefinitionId service_id{};
    std::uint16_t condition_loss_permille = 0;
    std::uint16_t contained_waste_units = 0;
    std::uint16_t loose_litter_units = 0;

    friend bool operator==(const MaintenanceEffect&, const MaintenanceEffect&) = default;
};

// How an object kind wears out, fills with waste and drops litter. Numbers as authored, unchecked.
struct MaintenanceDefinition {
    DefinitionId id;
    // The maintained object definition; all-zero for none.
    DefinitionId secondary_id;
    std::vector<MaintenanceEffect> effects{};
    std::uint16_t initial_condition_permille = 1000;
    std::uint16_t deterioration_per_zoo_day_permille = 0;
    std::uint16_t repair_below_permille = 0;
    std::uint16_t waste_capacity_units = 0;
    std::uint16_t empty_at_units = 0;
    std::array<std::int16_t, 3> litter_offset{};
    std::optional<DefinitionId> litter_definition_id{};

    friend bool operator==(const MaintenanceDefinition&, const MaintenanceDefinition&) = default;
};
struct TextureReplacementItem {
    // Trimmed and ASCII-lower-cased.
    std::string material;
    // The id of the image's lookup key.
    DefinitionId image;

    friend bool operator==(const TextureReplacementItem&, const TextureReplacementItem&) = default;
};

struct TextureReplacementGroup {
    std::vector<TextureReplacementItem> items;
    // The group's "weight" when it is a finite number greater than zero, else 1.
    float weight = 1.0F;

    friend bool operator==(const TextureReplacementGroup&, const TextureReplacementGroup&) = default;
};

// The head model of a staff look and the body node it hangs on.
struct StaffHeadAttachment {
    std::string attach_node;
    DefinitionId head_scene_id;

    friend bool operator==(const StaffHeadAttachment&, const StaffHeadAttachment&) = default;
};

// One look a staff member of a family may wear: one concrete variant of the family.
struct StaffLook {
    std::vector<std::vector<TextureReplacementGroup>> replacement_sets;
    std::optional<StaffHeadAttachment> head_attachment;
    DefinitionId body_scene_id;
    DefinitionId actor_file_id;
    // The variant's person-name pool.
    DefinitionId person_name_key_id;

    friend bool operator==(const StaffLook&, const StaffLook&) = default;
};

// A named point on a staff member's model that its behaviours steer by.
struct StaffVirtualNode {
    DefinitionId node_id;
    // Metres, in the world's axes (authored x, z, -y).
    std::array<float, 3> position{};
    // Radians.
    float yaw = 0.0F;

    friend bool operator==(const StaffVirtualNode&, const StaffVirtualNode&) = default;
};

// A kind of staff member: a classic staff family offered for hire or an authored staff role.
struct StaffDefinition {
    DefinitionId id;
    // The staff member's object definition; all-zero for none.
    DefinitionId secondary_id;
    // Job definitions that replace the standard ones.
    std::vector<DefinitionId> job_overrides{};
    std::vector<StaffLook> looks{};
    std::vector<StaffVirtualNode> virtual_nodes{};
    // As authored.
    std::optional<std::string> ground_behavior_set{};
    DefinitionId name_pool_id{};
    // All-zero for none.
    DefinitionId primary_actor_id{};
    std::int32_t wage_cents_per_month = 0;
    float move_speed_mps = 0.0F;
    float navigation_radius_m = 0.0F;
    // Bit k for `StaffJobKind` k; bits 0 to 12.
    std::uint32_t permitted_job_bits = 0;
    bool ground_behavior_loops = false;
    StaffRoleKind staff_kind = StaffRoleKind::None;

    friend bool operator==(const StaffDefinition&, const StaffDefinition&) = default;
};

// What one staff job does, by its group of job kinds.
namespace staff_job_work {
// Feeding and refilling water.
struct Fill {
    std::uint16_t amount = 1;
    friend bool operator==(const Fill&, const Fill&) = default;
};
// Cleaning habitats, emptying bins, sweeping litter and maintaining tanks.
struct Clean {
    std::uint16_t amount = 1;
    friend bool operator==(const Clean&, const Clean&) = default;
};
struct Repair {
    std::uint16_t amount = 1;
    friend bool operator==(const Repair&, const Repair&) = default;
};
struct Treat {
    // All-zero for none.
    DefinitionId treatment_id{};
    friend bool operator==(const Treat&, const Treat&) = default;
};
// Educating and entertaining.
struct Engage {
    std::uint16_t amount = 1;
    friend bool operator==(const Engage&, const Engage&) = default;
};
struct Tranquilize {
    // All-zero for none.
    DefinitionId tranquilizer_id{};
    friend bool operator==(const Tranquilize&, const Tranquilize&) = default;
};
struct Capture {
    friend bool operator==(const Capture&, const Capture&) = default;
};
struct OperateShow {
    friend bool operator==(const OperateShow&, const OperateShow&) = default;
};
}  // namespace staff_job_work

using StaffJobWork =
    std::variant<staff_job_work::Fill, staff_job_work::Clean, staff_job_work::Repair, staff_job_work::Treat,
                 staff_job_work::Engage, staff_job_work::Tranquilize, staff_job_work::Capture,
                 staff_job_work::OperateShow>;

// One kind of job staff take.
struct StaffJobDefinition {
    DefinitionId id;
    // Simulation ticks.
    std::uint32_t duration_ticks = 0;
    // 2 to the power of the job kind.
    std::uint32_t capability_bit = 0;
    std::uint16_t interaction_radius_cm = 0;
    std::int16_t priority = 0;
    StaffJobWork work{};
    StaffJobKind job = StaffJobKind::Feed;

    friend bool operator==(const StaffJobDefinition&, const StaffJobDefinition&) = default;
};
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
    // As authored in the viewing area's "p_Dock_NN" attribute.
    std::array<float, 3> position{};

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

// The authored fitting points of one named binder of a fence.
struct FenceFittingPoints {
    DefinitionId binder_id;
    // x, y, z as authored.
    std::vector<std::array<float, 3>> points;

    friend bool operator==(const FenceFittingPoints&, const FenceFittingPoints&) = default;
};

struct FenceDefinition {
    DefinitionId id;
    // Equal to `id` for a fence that is its own canonical form.
    DefinitionId canonical_fence;
    // The members below start empty (all-zero ids), so records built from the two above stay complete.
    // The fence type the "FAFence" component names as its gate; all-zero for none.
    DefinitionId gate_fence_id{};
    // Scenes of the pieces' models; all-zero for none (never for `fence90_scene_id` of a lowered fence).
    DefinitionId start_post_scene_id{};
    DefinitionId fence90_scene_id{};
    DefinitionId fence45_scene_id{};
    DefinitionId fence90_curve90_scene_id{};
    DefinitionId fence45_curve90_scene_id{};
    DefinitionId fence90_curve135_scene_id{};
    DefinitionId fence45_curve135_scene_id{};
    // One fence grid edge.
    std::uint16_t edge_length_cm = 0;
    std::uint16_t auxiliary_value = 0;
    std::uint16_t strength = 0;
    FenceTraversalBlockingFlags blocking_flags = 0;
    // Each binder once.
    std::vector<FenceFittingPoints> fitting_points{};
    GatePolicy gate_policy{};

    friend bool operator==(const FenceDefinition&, const FenceDefinition&) = default;
};

// A column of stacked pieces under an elevated path or a sky track: a base, a repeatable middle piece and a top,
// each with its scene, the nodes it attaches by and its height in document units.
struct ExpandoColumn {
    DefinitionId base_scene_id;
    DefinitionId middle_scene_id;
    DefinitionId top_scene_id;
    // All-zero when the piece names no such node.
    DefinitionId base_attach_others_node_id;
    DefinitionId middle_attach_self_node_id;
    DefinitionId middle_attach_others_node_id;
    DefinitionId top_attach_self_node_id;
    // Greater than zero.
    float base_height = 0.0F;
    float middle_height = 0.0F;
    float top_height = 0.0F;

    friend bool operator==(const ExpandoColumn&, const ExpandoColumn&) = default;
};

struct PathDefinition {
    DefinitionId id;
    // The terrain decal's width.
    std::uint16_t width_cm = 0;
    // Built raised above the ground.
    bool elevated = false;
    // The members below start empty (all-zero ids), so records built from the three above stay complete.
    // Columns under straight and under curved elevated pieces.
    std::optional<ExpandoColumn> support_column{};
    std::optional<ExpandoColumn> curve_support_column{};
    // All-zero for none.
    DefinitionId object_definition_id{};
    DefinitionId texture_id{};
    DefinitionId curb_id{};
    DefinitionId support_prefab_id{};
    DefinitionId curve_support_prefab_id{};
    // 0 when not given.
    std::uint16_t capacity = 0;
    // 1000 leaves the walking speed unchanged.
    std::uint16_t speed_permille = 1000;
    std::uint16_t max_support_grade_permille = 1000;
    std::uint16_t support_headroom_cm = 0;
    // Surface heights at the tile's corners and centre.
    std::int16_t surface_north_west_cm = 0;
    std::int16_t surface_north_east_cm = 0;
    std::int16_t surface_south_east_cm = 0;
    std::int16_t surface_south_west_cm = 0;
    std::int16_t surface_centre_cm = 0;

    friend bool operator==(const PathDefinition&, const PathDefinition&) = default;
};

// One weighted choice of a biome's automatic-placement range; no object places nothing.
struct BiomeAutomaticPlacementChoice {
    std::uint32_t weight = 0;
    std::optional<DefinitionId> object_id{};

    friend bool operator==(const BiomeAutomaticPlacementChoice&, const BiomeAutomaticPlacementChoice&) = default;
};

// The choices used where the placement value reaches the range's threshold.
struct BiomeAutomaticPlacementRange {
    std::vector<BiomeAutomaticPlacementChoice> choices{};
    std::uint8_t threshold = 0;

    friend bool operator==(const BiomeAutomaticPlacementRange&, const BiomeAutomaticPlacementRange&) = default;
};

// Kind 0 foliage mix, 1 foliage mix on terrain, 2 water; ranges in ascending range number.
struct BiomeAutomaticPlacementVariation {
    std::vector<BiomeAutomaticPlacementRange> ranges{};
    std::uint8_t kind = 0;

    friend bool operator==(const BiomeAutomaticPlacementVariation&, const BiomeAutomaticPlacementVariation&) = default;
};

// A detail model that may be scattered; an all-zero scene places nothing.
struct BiomeDetailChoice {
    DefinitionId scene_id{};
    // 1 or more.
    std::uint32_t probability = 0;

    friend bool operator==(const BiomeDetailChoice&, const BiomeDetailChoice&) = default;
};

enum class BiomeDetailSurface : std::uint8_t { Ground = 0, Cover = 1, Shore = 2 };
enum class BiomeDetailLevel : std::uint8_t { Lowest = 0, Low = 1, Medium = 2, High = 3, Decorative = 4 };

struct BiomeDetailLayer {
    std::vector<BiomeDetailChoice> choices{};
    // Objects per cell, 1 or more.
    std::uint16_t density = 1;
    BiomeDetailSurface surface = BiomeDetailSurface::Ground;
    BiomeDetailLevel level = BiomeDetailLevel::Lowest;

    friend bool operator==(const BiomeDetailLayer&, const BiomeDetailLayer&) = default;
};

// How the terrain paints a biome, what it scatters and grows on it, how the overview map colours it and its
// climate. Ids are all-zero when not written.
struct BiomeDefinition {
    DefinitionId id{};
    std::vector<BiomeAutomaticPlacementVariation> automatic_placement_variations{};
    std::vector<DefinitionId> foliage_object_ids{};
    std::vector<BiomeDetailLayer> detail_layers{};
    DefinitionId name_text_id{};
    DefinitionId icon_id{};
    DefinitionId terrain_material_id{};
    DefinitionId cliff_horizontal_id{};
    DefinitionId cliff_vertical_id{};
    DefinitionId cliff_diagonal_1_id{};
    DefinitionId cliff_diagonal_2_id{};
    DefinitionId cliff_unaligned_id{};
    DefinitionId water_material_id{};
    DefinitionId object_mask_id{};
    // Red, green, blue, alpha.
    std::array<std::uint8_t, 4> overview_cover_rgba{0, 0, 0, 255};
    std::array<std::uint8_t, 4> overview_uncover_rgba{0, 0, 0, 255};
    std::array<std::uint8_t, 4> overview_cliff_rgba{0, 0, 0, 255};
    // Minimum, maximum.
    std::array<std::int16_t, 2> temperature_c{};
    std::array<std::uint16_t, 2> humidity_permille{};

    friend bool operator==(const BiomeDefinition&, const BiomeDefinition&) = default;
};
// A location a zoo can be set in.
struct LocationDefinition {
    DefinitionId id{};
    // The localisation key of the location's name; zero when none is written.
    DefinitionId name_key_id{};
    // Zero when no icon is written.
    DefinitionId icon_id{};

    friend bool operator==(const LocationDefinition&, const LocationDefinition&) = default;
};
enum class BrushOperation : std::uint8_t {
    Raise = 0,
    Lower = 1,
    Flatten = 2,
    Smooth = 3,
    PaintBiome = 4,
    AddWater = 5,
    RemoveWater = 6,
};
enum class BrushFalloff : std::uint8_t { Constant = 0, Linear = 1, Smooth = 2 };

// A terrain tool, as authored: a minimum radius above the maximum or a strength above 1000 is kept.
struct BrushDefinition {
    DefinitionId id{};
    std::uint16_t minimum_radius_cm = 0;
    std::uint16_t maximum_radius_cm = 0;
    std::uint16_t strength_permille = 0;
    BrushOperation operation = BrushOperation::Raise;
    BrushFalloff falloff = BrushFalloff::Linear;

    friend bool operator==(const BrushDefinition&, const BrushDefinition&) = default;
};
// Per-tick amounts are Q16 fixed point as written in the source; tick counts are simulation ticks.
struct DiseaseDefinition {
    std::vector<DefinitionId> eligible_species_ids{};
    std::vector<DefinitionId> symptom_ids{};
    std::vector<DefinitionId> treatment_ids{};
    DefinitionId id{};
    std::uint32_t check_interval_ticks = 0;
    std::uint32_t chance_per_check = 0;
    std::int32_t severity_per_tick_q16 = 0;
    std::int32_t vitality_per_tick_q16 = 0;
    std::uint16_t fatal_threshold = 0;
    std::uint16_t first_hint_threshold = 0;
    std::uint16_t second_hint_threshold = 0;
    std::uint16_t third_hint_threshold = 0;

    friend bool operator==(const DiseaseDefinition&, const DiseaseDefinition&) = default;
};

struct TreatmentDefinition {
    DefinitionId id{};
    // All-zero when absent.
    DefinitionId disease_id{};
    std::uint32_t duration_ticks = 0;
    DefinitionId research_id{};
    std::int16_t severity_delta = 0;
    std::int16_t vitality_delta = 0;
    // Staff kind: none 0, keeper 1, maintenance 2, educator 3, veterinarian 4, entertainer 5, trainer 6,
    // presenter 7, paleontologist 8, recovery 9.
    std::uint8_t required_staff = 0;

    friend bool operator==(const TreatmentDefinition&, const TreatmentDefinition&) = default;
};

// Animal states a tranquilizer dart may be used in.
inline constexpr std::uint8_t kTranquilizerStateEscaped = 1;
inline constexpr std::uint8_t kTranquilizerStateRampaging = 2;
inline constexpr std::uint8_t kTranquilizerStateContained = 4;

struct TranquilizerDefinition {
    DefinitionId id{};
    std::uint32_t duration_ticks = 0;
    std::uint32_t recovery_ticks = 0;
    std::uint8_t eligible_states = 0;

    friend bool operator==(const TranquilizerDefinition&, const TranquilizerDefinition&) = default;
};

struct RampageRule {
    DefinitionId id{};
    DefinitionId species_id{};
    DefinitionId behavior_id{};
    std::uint32_t probability = 0;
    std::uint32_t minimum_ticks = 0;
    std::uint16_t welfare_below = 0;
    std::uint16_t disease_above = 0;

    friend bool operator==(const RampageRule&, const RampageRule&) = default;
};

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
    // 4 for an animal offered for adoption, 8 for a staff family, 3 for a transport track; 0 otherwise.
    std::uint16_t entry_kind = 0;

    friend bool operator==(const CatalogueEntry&, const CatalogueEntry&) = default;
};

// One page of the encyclopedia, from a help-entry tree or an authored entry definition.
struct BestiaryEntryDefinition {
    // Pages listed on this one; for a help entry, its sub-entries in display order.
    std::vector<DefinitionId> related_ids{};
    DefinitionId id{};
    DefinitionId subject_id{};
    DefinitionId title_key_id{};
    DefinitionId body_key_id{};
    // All-zero when the page has none.
    DefinitionId image_id{};
    std::uint16_t order = 0;

    friend bool operator==(const BestiaryEntryDefinition&, const BestiaryEntryDefinition&) = default;
};
using BestiaryEntry = BestiaryEntryDefinition;
// How long a research project takes: simulation ticks, nanoseconds, or no time at all.
struct ResearchDuration {
    enum class Kind : std::uint8_t { Ticks = 0, Nanos = 1, None = 2 };
    Kind kind = Kind::None;
    std::uint64_t value = 0;

    static ResearchDuration ticks(std::uint64_t value) { return {Kind::Ticks, value}; }
    static ResearchDuration nanos(std::uint64_t value) { return {Kind::Nanos, value}; }

    friend bool operator==(const ResearchDuration&, const ResearchDuration&) = default;
};

struct ResearchDefinition {
    DefinitionId id{};
    ResearchDuration duration{};
    // Research that must be finished first.
    std::vector<DefinitionId> prerequisites{};
    // Definitions released on completion.
    std::vector<DefinitionId> unlocks{};
    // All-zero for none.
    DefinitionId name_id{};
    std::int64_t cost_cents = 0;
    // 0 to 65535.
    float fame_requirement = 0.0F;

    friend bool operator==(const ResearchDefinition&, const ResearchDefinition&) = default;
};

// What releases an unlock: always, a fame level, or a finished research project, scenario or award (its id in
// `requirement_id`, all-zero when not written).
struct UnlockRequirement {
    enum class Kind : std::uint8_t { Always = 0, Fame = 1, Research = 2, Scenario = 3, Award = 4 };
    Kind kind = Kind::Always;
    std::uint16_t minimum_fame = 0;
    DefinitionId requirement_id{};

    friend bool operator==(const UnlockRequirement&, const UnlockRequirement&) = default;
};

struct UnlockDefinition {
    DefinitionId id;
    // The definition that the unlock makes available; all-zero for none.
    DefinitionId target;
    UnlockRequirement requirement{};

    friend bool operator==(const UnlockDefinition&, const UnlockDefinition&) = default;
};

enum class RatingInput : std::uint8_t {
    AnimalWelfare = 0,
    GuestSatisfaction = 1,
    Education = 2,
    Variety = 3,
    Scenery = 4,
    Finance = 5,
    Cleanliness = 6,
};

struct RatingInputWeight {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int16_t weight = 0;
    RatingInput input = RatingInput::AnimalWelfare;

    friend bool operator==(const RatingInputWeight&, const RatingInputWeight&) = default;
};

// Weighted rating inputs combined into one bounded rating, smoothed over time; values as authored.
struct RatingDefinition {
    DefinitionId id{};
    std::vector<RatingInputWeight> inputs{};
    std::uint32_t smoothing_ticks = 0;
    std::uint16_t minimum = 0;
    std::uint16_t maximum = 0;

    friend bool operator==(const RatingDefinition&, const RatingDefinition&) = default;
};

// The star level (in half stars) a zoo reaches with the rating and guest count, and what the level unlocks. Has no
// id of its own: the set indexes it under `fame_threshold_index_id` of its level.
struct FameThreshold {
    std::vector<DefinitionId> unlocks{};
    std::uint32_t minimum_guests = 0;
    std::uint16_t level_half_stars = 0;
    std::uint16_t minimum_rating = 0;

    friend bool operator==(const FameThreshold&, const FameThreshold&) = default;
};

enum class RatingComparison : std::uint8_t { AtLeast = 0, AtMost = 1, Equal = 2 };

// A rating input compared with a threshold, held for a number of ticks.
struct AwardCondition {
    std::uint64_t duration_ticks = 0;
    std::int32_t threshold = 0;
    RatingInput input = RatingInput::AnimalWelfare;
    RatingComparison comparison = RatingComparison::AtLeast;

    friend bool operator==(const AwardCondition&, const AwardCondition&) = default;
};

struct AwardDefinition {
    DefinitionId id{};
    std::vector<AwardCondition> conditions{};
    std::vector<DefinitionId> unlocks{};
    // All-zero for none.
    DefinitionId name_id{};
    DefinitionId description_id{};
    std::int64_t reward_cents = 0;

    friend bool operator==(const AwardDefinition&, const AwardDefinition&) = default;
};
struct TankDefinition {
    DefinitionId id{};
    DefinitionId wall_definition_id{};
    DefinitionId floor_material_id{};
    DefinitionId water_material_id{};
    std::uint32_t capacity_litres_per_cell = 0;
    std::uint32_t filtration_per_day = 0;
    std::uint16_t min_depth_cm = 0;
    std::uint16_t max_depth_cm = 0;

    friend bool operator==(const TankDefinition&, const TankDefinition&) = default;
};

// What an aquatic species needs of its tank; looked up by species, several may name one species.
struct AquaticRequirement {
    // The species.
    DefinitionId id{};
    std::uint32_t initial_space_m3 = 0;
    std::uint32_t additional_space_m3 = 0;
    std::uint16_t min_salinity_permille = 0;
    std::uint16_t max_salinity_permille = 0;
    std::int16_t min_temperature_c = 0;
    std::int16_t max_temperature_c = 0;
    std::uint16_t min_land_fraction_permille = 0;
    std::uint16_t max_land_fraction_permille = 0;
    std::uint16_t min_depth_cm = 0;
    std::uint16_t water_quality_min = 0;

    friend bool operator==(const AquaticRequirement&, const AquaticRequirement&) = default;
};
struct ShowStageDefinition {
    DefinitionId id{};
    // The object that places the stage; all-zero when none.
    DefinitionId object_definition_id{};
    std::vector<DefinitionId> supported_tricks{};
    std::int32_t admission_cents = 0;
    std::uint16_t performer_slots = 0;
    std::uint16_t audience_capacity = 0;
    std::uint16_t schedule_slots = 0;

    friend bool operator==(const ShowStageDefinition&, const ShowStageDefinition&) = default;
};

// A trick from a trick document, a compiled trick of the tricks document, or both merged under one id. Optional
// ids are all-zero when absent.
struct TrickDefinition {
    DefinitionId id{};
    std::vector<DefinitionId> eligible_species{};
    std::vector<BehaviorAuxiliaryTrickLevel> levels{};
    DefinitionId animation_id{};
    DefinitionId name_id{};
    DefinitionId icon_id{};
    DefinitionId target_id{};
    std::optional<TrickPrerequisite> prerequisite{};
    std::uint32_t training_ticks = 0;
    // 16.16 fixed point.
    std::int32_t popularity_q16 = 65536;
    // -1 for none.
    std::int32_t display_order = -1;
    std::uint16_t difficulty = 0;
    std::uint16_t welfare_cost = 0;
    std::uint16_t entertainment = 0;

    friend bool operator==(const TrickDefinition&, const TrickDefinition&) = default;
};

// The outcome tokens of a compiled trick, keyed by the trick's id.
struct TrickOutcomeToken {
    DefinitionId id{};
    DefinitionId failure_token_id{};
    DefinitionId success_token_id{};
    DefinitionId critical_token_id{};

    friend bool operator==(const TrickOutcomeToken&, const TrickOutcomeToken&) = default;
};

struct ShowRuleDefinition {
    DefinitionId id{};
    std::uint32_t minimum_duration_ticks = 0;
    std::uint32_t maximum_duration_ticks = 0;
    std::uint32_t cooldown_ticks = 0;
    std::int32_t payout_per_guest_cents = 0;
    std::uint16_t minimum_tricks = 0;

    friend bool operator==(const ShowRuleDefinition&, const ShowRuleDefinition&) = default;
};
using ShowRule = ShowRuleDefinition;
// A song that can accompany a show.
struct ShowAudioCue {
    // The song.
    DefinitionId id{};
    // All-zero when the song names no sound.
    DefinitionId sound_id{};

    friend bool operator==(const ShowAudioCue&, const ShowAudioCue&) = default;
};

struct ShowPresentationIcon {
    // The icon's name.
    DefinitionId id{};
    // All-zero when the icon names no image.
    DefinitionId icon_image{};

    friend bool operator==(const ShowPresentationIcon&, const ShowPresentationIcon&) = default;
};
enum class TransportationMode : std::uint8_t { Ground = 0, Sky = 1 };

// Where a transport object meets a track piece, as authored.
using TransportOffset = std::array<float, 3>;

// Entry, then exit.
using TransportOffsetPair = std::array<TransportOffset, 2>;

struct TransportStationDefinition {
    DefinitionId id{};
    // The same as `id`.
    DefinitionId object_definition_id{};
    // Ground stations only.
    std::optional<TransportOffsetPair> cardinal_offsets{};
    std::optional<TransportOffsetPair> diagonal_offsets{};
    // The first two numbers of each boarding point, in centimetres.
    std::array<std::int16_t, 2> passenger_enter_a_cm{};
    std::array<std::int16_t, 2> passenger_enter_b_cm{};
    // 1 or more.
    std::uint16_t queue_capacity = 0;
    TransportationMode mode = TransportationMode::Ground;

    friend bool operator==(const TransportStationDefinition&, const TransportStationDefinition&) = default;
};
using StationDefinition = TransportStationDefinition;

// The decal and elevated-path textures of one ground-track piece type and appearance.
struct GroundTrackTexture {
    std::uint8_t piece_type = 0;
    std::uint8_t appearance = 0;
    DefinitionId ground_decal_texture_id{};
    // Both positive.
    std::array<float, 2> ground_decal_size{};
    std::array<float, 2> ground_decal_offset{};
    float ground_decal_rotation_radians = 0.0F;
    DefinitionId elevated_path_texture_id{};
    float elevated_path_rotation_radians = 0.0F;

    friend bool operator==(const GroundTrackTexture&, const GroundTrackTexture&) = default;
};

// A rope strung between towers. Every number is finite and positive.
struct SkyTrackDefinition {
    // Built from the top pieces "TopPiece2", "TopPiece1" and "TopPiece3", in that order.
    std::array<ExpandoColumn, 3> columns{};
    float tower_height = 0.0F;
    float tower_min_height = 0.0F;
    DefinitionId rope_texture_id{};
    float rope_line_radius = 0.0F;
    float rope_droop_distance = 0.0F;
    float rope_droop_distance_max_length = 0.0F;
    float rope_points_per_meter = 0.0F;
    float max_distance_to_connect = 0.0F;
    float rope_clearance = 0.0F;

    friend bool operator==(const SkyTrackDefinition&, const SkyTrackDefinition&) = default;
};

// A track kind: ground tracks carry textures and connection offsets, sky tracks their rope and towers.
struct TransportTrackDefinition {
    DefinitionId id{};
    // The same as `id`.
    DefinitionId object_definition_id{};
    TransportationMode mode = TransportationMode::Ground;
    std::uint16_t max_slope_permille = 0;
    std::int32_t cost_cents = 0;
    std::vector<GroundTrackTexture> ground_textures{};
    TransportOffset entry_cardinal_offset{};
    TransportOffset exit_cardinal_offset{};
    TransportOffset entry_diagonal_offset{};
    TransportOffset exit_diagonal_offset{};
    std::optional<SkyTrackDefinition> sky{};

    friend bool operator==(const TransportTrackDefinition&, const TransportTrackDefinition&) = default;
};
using TrackDefinition = TransportTrackDefinition;

struct TransportVehicleDefinition {
    DefinitionId id{};
    // The same as `id`.
    DefinitionId object_definition_id{};
    std::int64_t cost_cents = 0;
    // Positive.
    float base_speed = 0.0F;
    // 1 or more.
    std::uint16_t seat_count = 0;
    TransportationMode mode = TransportationMode::Ground;

    friend bool operator==(const TransportVehicleDefinition&, const TransportVehicleDefinition&) = default;
};
using VehicleDefinition = TransportVehicleDefinition;

// An emote a riding guest shows while the seat's view score lies in min..max.
struct VehicleSeatEmoteBand {
    DefinitionId emote_id{};
    float min = 0.0F;
    float max = 0.0F;

    friend bool operator==(const VehicleSeatEmoteBand&, const VehicleSeatEmoteBand&) = default;
};

// Angles in whole degrees as written: left forward, left back, right forward, right back; `present` has bit i set
// for each angle given (an absent one is 0).
struct VehicleSeatAnimationState {
    std::string state_name{};
    std::array<std::int16_t, 4> angles{};
    std::uint8_t present = 0;

    friend bool operator==(const VehicleSeatAnimationState&, const VehicleSeatAnimationState&) = default;
};

struct VehicleSeatDefinition {
    DefinitionId id{};
    // The vehicle the seat belongs to.
    DefinitionId vehicle{};
    std::uint16_t seat_index = 0;
    std::vector<VehicleSeatEmoteBand> emote_score_bands{};
    std::vector<VehicleSeatAnimationState> animation_states{};
    bool is_back_facing = false;
    // Whole degrees.
    std::int16_t view_limit_left_forward = 0;
    std::int16_t view_limit_left_back = 0;
    std::int16_t view_limit_right_forward = 0;
    std::int16_t view_limit_right_back = 0;

    friend bool operator==(const VehicleSeatDefinition&, const VehicleSeatDefinition&) = default;
};

// A sight along a tour that scores the ride.
struct TourViewDefinition {
    DefinitionId id{};
    // All-zero for none.
    DefinitionId subject_id{};
    std::uint32_t radius_cm = 0;
    std::int16_t base_score = 0;
    std::uint32_t dwell_ticks = 0;
    bool occlusion_required = true;

    friend bool operator==(const TourViewDefinition&, const TourViewDefinition&) = default;
};
struct FossilSetDefinition {
    DefinitionId id{};
    std::vector<DefinitionId> piece_ids{};
    // All-zero when absent.
    DefinitionId species_id{};
    DefinitionId completion_unlock_id{};

    friend bool operator==(const FossilSetDefinition&, const FossilSetDefinition&) = default;
};

struct FossilPieceDefinition {
    DefinitionId id{};
    // All-zero when absent.
    DefinitionId set_id{};
    DefinitionId model_id{};
    DefinitionId slot_id{};
    std::uint16_t discovery_weight = 0;
    std::uint16_t scale_permille = 1000;

    friend bool operator==(const FossilPieceDefinition&, const FossilPieceDefinition&) = default;
};

struct FossilSlotDefinition {
    DefinitionId id{};
    // Row-major, m00 to m33.
    std::array<float, 16> transform{};
    std::uint16_t tolerance_cm = 0;
    std::uint16_t tolerance_degrees = 0;

    friend bool operator==(const FossilSlotDefinition&, const FossilSlotDefinition&) = default;
};
struct CloningDifficultyLevel {
    // In gesture number order.
    std::vector<DefinitionId> gesture_ids{};
    std::uint64_t research_time_nanos = 0;
    float trace_speed = 0.0F;
    float trace_speed_increment = 0.0F;
    std::uint16_t trace_speed_counter = 0;
    std::uint8_t level = 0;
    std::uint8_t num_gestures = 0;

    friend bool operator==(const CloningDifficultyLevel&, const CloningDifficultyLevel&) = default;
};

// An animal that a failed cloning may produce instead.
struct CloningFailureOutcome {
    DefinitionId outcome_id{};
    DefinitionId definition_id{};
    std::uint16_t weight = 0;
    std::uint16_t limit = 0;

    friend bool operator==(const CloningFailureOutcome&, const CloningFailureOutcome&) = default;
};

struct CloningCenterDefinition {
    DefinitionId id{};
    std::vector<CloningDifficultyLevel> difficulty_levels{};
    std::vector<CloningFailureOutcome> failure_outcomes{};
    DefinitionId definition_id{};
    // Strictly increasing.
    std::uint16_t sickly_threshold = 0;
    std::uint16_t normal_threshold = 0;
    std::uint16_t super_threshold = 0;

    friend bool operator==(const CloningCenterDefinition&, const CloningCenterDefinition&) = default;
};

enum class ImmersiveModeKind : std::uint8_t {
    GuestView = 0,
    FirstPerson = 1,
    Training = 2,
    FossilSearch = 3,
    FossilAssembly = 4,
    Cloning = 5,
    Photo = 6,
    ShowEdit = 7,
    SuperStaff = 8,
};

// Input actions of an immersive mode.
inline constexpr std::uint32_t kImmersiveActionMoveForward = 1;
inline constexpr std::uint32_t kImmersiveActionMoveBack = 2;
inline constexpr std::uint32_t kImmersiveActionStrafeLeft = 4;
inline constexpr std::uint32_t kImmersiveActionStrafeRight = 8;
inline constexpr std::uint32_t kImmersiveActionLook = 16;
inline constexpr std::uint32_t kImmersiveActionPrimary = 32;
inline constexpr std::uint32_t kImmersiveActionSecondary = 64;
inline constexpr std::uint32_t kImmersiveActionConfirm = 128;
inline constexpr std::uint32_t kImmersiveActionCancel = 256;
inline constexpr std::uint32_t kImmersiveActionZoom = 512;
inline constexpr std::uint32_t kImmersiveActionRotate = 1024;

struct ImmersiveModePolicy {
    DefinitionId id{};
    // All-zero when absent, as are `prefab` and `camera`.
    DefinitionId cursor{};
    DefinitionId prefab{};
    DefinitionId camera{};
    std::uint32_t allowed_actions = 0;
    // Photo mode only.
    float zoom_speed = 0.0F;
    // Photo mode only, as written.
    std::uint16_t last_pic_wait_time = 0;
    ImmersiveModeKind kind = ImmersiveModeKind::GuestView;
    bool return_camera_on_exit = false;
    bool pause_simulation = false;
    bool hide_hud = false;
    bool lock_subject = false;

    friend bool operator==(const ImmersiveModePolicy&, const ImmersiveModePolicy&) = default;
};

// One point of the overhead camera's zoom-speed curve.
struct ZoomSpeedSample {
    float zoom_m = 0.0F;
    float speed = 0.0F;

    friend bool operator==(const ZoomSpeedSample&, const ZoomSpeedSample&) = default;
};

enum class CameraProjection : std::uint8_t { Perspective = 0, Orthographic = 1 };

// How one camera is tuned. Lengths in metres, angles in radians; the three-slot distances are for the detail levels
// minimum, medium and maximum.
struct CameraTuningDefinition {
    DefinitionId id{};
    CameraProjection projection = CameraProjection::Perspective;
    float fov_y_radians = 0.0F;
    // 0 for an orthographic camera.
    float aspect_ratio = 0.0F;
    // 0 for a perspective camera.
    float vertical_view_per_zoom = 0.0F;
    float near_m = 0.0F;
    std::array<float, 3> far_m{};
    // y up.
    std::array<float, 3> offset_m{};
    float minimum_pitch_radians = 0.0F;
    float maximum_pitch_radians = 0.0F;
    float minimum_yaw_radians = 0.0F;
    float maximum_yaw_radians = 0.0F;
    float minimum_zoom_m = 0.0F;
    std::array<float, 3> maximum_zoom_m{};
    float initial_pitch_radians = 0.0F;
    float initial_zoom_m = 0.0F;
    float look_at_distance_m = 0.0F;
    float parenting_offset_m = 0.0F;
    float pan_speed_mps = 0.0F;
    float turn_speed_rps = 0.0F;
    float zoom_speed_mps = 0.0F;
    float pan_start_rate = 0.0F;
    float pan_stop_rate = 0.0F;
    float ground_buffer_m = 0.0F;
    float soft_fit_distance_m = 0.0F;
    float soft_fit_speed_mps = 0.0F;
    float sub_zero_zoom_multiplier = 0.0F;
    float land_max_acceleration = 0.0F;
    std::uint16_t collision_radius_cm = 0;
    // Slots past the count stay zero.
    std::array<ZoomSpeedSample, 8> zoom_speed_samples{};
    std::uint8_t zoom_speed_sample_count = 0;
    bool no_tilt_on_fit = false;
    bool edge_scroll = false;

    friend bool operator==(const CameraTuningDefinition&, const CameraTuningDefinition&) = default;
};
using CameraDefinition = CameraTuningDefinition;

// A pool of generated person names: a first and a last name joined by the delimiter.
struct PersonNamePool {
    std::string delimiter = " ";
    // As written, in document order.
    std::vector<std::string> first_names{};
    std::vector<std::string> last_names{};
    // The pool's localisation key.
    DefinitionId id{};
    // The language folder.
    DefinitionId locale_id{};
    DefinitionId name_key_id{};

    friend bool operator==(const PersonNamePool&, const PersonNamePool&) = default;
};

// A particle effect: the effect asset and its emitter; zero for none.
using EffectReference = std::array<DefinitionId, 2>;

// One kind of weather a world can have. Durations in simulation ticks; multipliers in thousandths.
struct WeatherDefinition {
    DefinitionId id{};
    // Zero when not named.
    DefinitionId environment_id{};
    DefinitionId audio_id{};
    EffectReference effect_reference{};
    std::uint32_t minimum_duration_ticks = 0;
    std::uint32_t maximum_duration_ticks = 0;
    float minimum_wind_mps = 0.0F;
    float maximum_wind_mps = 0.0F;
    std::uint16_t light_multiplier_permille = 1000;
    std::uint16_t fog_multiplier_permille = 1000;
    std::int16_t welfare_delta = 0;

    friend bool operator==(const WeatherDefinition&, const WeatherDefinition&) = default;
};

// The class of space an ambient creature lives in.
enum class AmbientClass : std::uint8_t { Air = 0, Ground = 1, Water = 2 };

// The ambient creatures a world spawns. Intervals and lifetimes in simulation ticks.
struct AmbientSpawnDefinition {
    std::vector<DefinitionId> prefab_ids{};
    // Empty for no restriction.
    std::vector<DefinitionId> biome_ids{};
    DefinitionId id{};
    DefinitionId environment_id{};
    std::uint32_t minimum_spawn_interval_ticks = 0;
    std::uint32_t maximum_spawn_interval_ticks = 0;
    std::uint32_t minimum_radius_cm = 0;
    std::uint32_t maximum_radius_cm = 0;
    std::uint32_t minimum_lifetime_ticks = 0;
    std::uint32_t maximum_lifetime_ticks = 0;
    DefinitionId audio_id{};
    EffectReference effect_reference{};
    std::uint16_t minimum_day_fraction = 0;
    std::uint16_t maximum_day_fraction = 0;
    std::uint16_t minimum_population = 0;
    std::uint16_t maximum_population = 0;
    std::uint32_t probability = 0;
    AmbientClass ambient_class = AmbientClass::Ground;

    friend bool operator==(const AmbientSpawnDefinition&, const AmbientSpawnDefinition&) = default;
};

// Colour channels are 0..65535; day fractions are 0..65535 over the day.
using SourceColor16 = std::array<std::uint16_t, 3>;

struct LightKeyframe {
    float illuminance_lux = 0.0F;
    std::uint16_t day_fraction = 0;
    // Signed normalised, 32767 being 1.0.
    std::array<std::int16_t, 3> direction{};
    SourceColor16 color{};

    friend bool operator==(const LightKeyframe&, const LightKeyframe&) = default;
};

struct FogKeyframe {
    std::uint32_t start_cm = 0;
    std::uint32_t end_cm = 0;
    std::uint16_t day_fraction = 0;
    SourceColor16 color{};

    friend bool operator==(const FogKeyframe&, const FogKeyframe&) = default;
};

struct SkyKeyframe {
    // Zero when none.
    DefinitionId texture_id{};
    // Red, green, blue, alpha.
    std::array<std::uint16_t, 4> tint{};
    std::uint16_t day_fraction = 0;
    std::int16_t rotation_snorm = 0;

    friend bool operator==(const SkyKeyframe&, const SkyKeyframe&) = default;
};

struct EnvironmentMapKey {
    DefinitionId water_map_id{};
    DefinitionId object_map_id{};
    float time = 0.0F;

    friend bool operator==(const EnvironmentMapKey&, const EnvironmentMapKey&) = default;
};

struct WeatherTransitionRule {
    DefinitionId from_weather_id{};
    DefinitionId to_weather_id{};
    std::uint32_t probability = 0;
    std::uint32_t transition_ticks = 0;
    std::uint16_t minimum_day_fraction = 0;
    std::uint16_t maximum_day_fraction = 0;

    friend bool operator==(const WeatherTransitionRule&, const WeatherTransitionRule&) = default;
};

// Bits of `SkyLayerModel::flags`.
enum SkyLayerFlags : std::uint8_t {
    kSkyLayerClearZBufferAfter = 1U << 0U,
    kSkyLayerUseWorldLights = 1U << 1U,
    kSkyLayerSmoothUpdate = 1U << 2U,
    kSkyLayerMoveWithCamera = 1U << 3U,
    kSkyLayerPositionAtCenter = 1U << 4U,
    // Every key of a colour-interpolated layer.
    kSkyLayerColorInterpolated = 1U << 5U,
};

enum class SkyLayerKind : std::uint8_t { Model = 0, Sun = 1, Skirt = 2 };

// One model of the sky: a layer's model, a key of the sun or a skirt model.
struct SkyLayerModel {
    DefinitionId model_id{};
    // Sun only: the model whose nodes place the sun, and the node of this key.
    DefinitionId position_model_id{};
    DefinitionId node_id{};
    float time = 0.0F;
    float scale = 1.0F;
    std::uint16_t layer_index = 0;
    std::uint16_t model_number = 0;
    SourceColor16 color{65535, 65535, 65535};
    std::uint8_t flags = 0;
    SkyLayerKind kind = SkyLayerKind::Model;

    friend bool operator==(const SkyLayerModel&, const SkyLayerModel&) = default;
};

// One key of a fog programme. Quality: 0 low, 1 medium, 2 high.
struct FogKey {
    float time = 0.0F;
    float start = 0.0F;
    float end = 0.0F;
    SourceColor16 color{};
    std::uint8_t quality = 0;

    friend bool operator==(const FogKey&, const FogKey&) = default;
};

// One sample of an environment's light over the day: a time-of-day sample, one light at such a sample, or a legacy
// reference to a light definition.
struct EnvironmentLightSample {
    DefinitionId sample_id{};
    // Legacy samples only: the referenced light.
    DefinitionId light_id{};
    float time = 0.0F;
    std::array<float, 3> ambient{};
    std::array<float, 3> diffuse{};
    std::array<float, 3> specular{};
    // y up.
    std::array<float, 3> direction{};
    float intensity = 0.0F;
    float shadow = 0.0F;
    std::uint16_t light_index = 0;
    // Legacy water lights: 1 low, 2 medium, 3 high; 0 otherwise.
    std::uint8_t water_quality = 0;
    // 0 terrain, 1 objects, 2 water, 3 clouds.
    std::uint8_t owner = 0;
    // 0 time-of-day or legacy sample, 1 sun light, 2 side light, 3 back light.
    std::uint8_t light_kind = 0;

    friend bool operator==(const EnvironmentLightSample&, const EnvironmentLightSample&) = default;
};

// The look of a world over the day. Environment documents and the lights and fog documents of the same key all add
// to one entry.
struct EnvironmentDefinition {
    std::vector<LightKeyframe> light_keyframes{};
    std::vector<FogKeyframe> fog_keyframes{};
    std::vector<SkyKeyframe> sky_keyframes{};
    std::vector<DefinitionId> weather_ids{};
    std::vector<WeatherTransitionRule> weather_transitions{};
    std::vector<DefinitionId> ambient_spawn_ids{};
    std::vector<FogKey> fog_keys{};
    std::vector<EnvironmentMapKey> environment_maps{};
    std::vector<SkyLayerModel> sky_layer_models{};
    std::vector<EnvironmentLightSample> light_samples{};
    DefinitionId id{};
    DefinitionId fog_id{};
    // Zero when none is named.
    DefinitionId initial_weather_id{};
    float minimum_wind_mps = 0.0F;
    float maximum_wind_mps = 0.0F;

    friend bool operator==(const EnvironmentDefinition&, const EnvironmentDefinition&) = default;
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
// How condition, waste and litter weigh into cleanliness.
struct CleanlinessPolicy {
    std::uint16_t condition_weight = 0;
    std::uint16_t waste_weight = 0;
    std::uint16_t litter_weight = 0;
    std::uint32_t litter_reference_units = 0;

    friend bool operator==(const CleanlinessPolicy&, const CleanlinessPolicy&) = default;
};
using GuestManagerPolicy = WorldDefinitionPolicy<2>;
// How detail objects are scattered around the camera, in whole centimetres, each 1 to 65535.
struct BiomeDetailPlacementPolicy {
    std::uint16_t region_size_cm = 0;
    std::uint16_t radius_cm = 0;
    std::uint16_t solid_distance_cm = 0;
    std::uint16_t fade_distance_cm = 0;

    friend bool operator==(const BiomeDetailPlacementPolicy&, const BiomeDetailPlacementPolicy&) = default;
};

// The show platform's two upgrades with their prices in whole cents, each positive.
struct ShowPlatformUpgrades {
    // The stable ids of "Canopy", of nothing (always zero), of "BigScreenTV" and of "node_trick".
    DefinitionId canopy_upgrade_id{};
    DefinitionId unused_id{};
    DefinitionId big_screen_upgrade_id{};
    DefinitionId trick_node_id{};
    std::int64_t purchase_canopy_cents = 0;
    std::int64_t sell_canopy_cents = 0;
    std::int64_t purchase_big_screen_cents = 0;
    std::int64_t sell_big_screen_cents = 0;

    friend bool operator==(const ShowPlatformUpgrades&, const ShowPlatformUpgrades&) = default;
};

// Where fossils may be placed: the puzzle manager's object lists (sorted, without repeats, disjoint), its roots and
// the fossil-finding mode.
struct FossilPlacementPolicy {
    std::vector<DefinitionId> placeable_object_ids{};
    std::vector<DefinitionId> non_placeable_object_ids{};
    DefinitionId puzzle_root_id{};
    DefinitionId entity_root_id{};
    FossilFindingModeDefinition fossil_finding_mode{};

    friend bool operator==(const FossilPlacementPolicy&, const FossilPlacementPolicy&) = default;
};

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

// The tranquilliser-gun mode: its fixed cues and reticules, the authored particle, and its numbers (distances in
// centimetres, the rest as authored).
struct TranquilizerModeSettings {
    DefinitionId shot_cue_id;
    DefinitionId misfire_cue_id;
    DefinitionId begin_charge_cue_id;
    DefinitionId charge_up_cue_id;
    DefinitionId end_charge_cue_id;
    DefinitionId lose_tracking_cue_id;
    DefinitionId gun_particle_id;
    DefinitionId red_reticule_id;
    DefinitionId green_reticule_id;
    std::int32_t gun_particle_x_offset_cm = 0;
    std::int32_t gun_particle_z_offset_cm = 0;
    std::int32_t gun_max_range_cm = 0;
    float gun_charge_points_per_second = 0.0F;
    float gun_charge_decrease_points_per_second = 0.0F;
    float default_target_charge_points = 0.0F;
    std::int32_t use_distance_cm = 0;
    std::int32_t gun_particle_distance_cm = 0;
    float recoil_duration = 0.0F;
    float misfire_duration = 0.0F;

    friend bool operator==(const TranquilizerModeSettings&, const TranquilizerModeSettings&) = default;
};
using TranquilizerModePolicy = TranquilizerModeSettings;
// How the price of admission changes the spawn rate within one band of price percentages.
struct GuestPriceEffect {
    float percent_range_min = 0.0F;
    float percent_range_max = 0.0F;
    float percent_delta = 0.0F;
    float percent_adjust = 0.0F;

    friend bool operator==(const GuestPriceEffect&, const GuestPriceEffect&) = default;
};

// The guest needs whose survey answers the guest manager monitors, one bit each.
namespace monitored_guest_survey_signal {
inline constexpr std::uint8_t kHunger = 1;
inline constexpr std::uint8_t kThirst = 2;
inline constexpr std::uint8_t kDessert = 4;
inline constexpr std::uint8_t kGift = 8;
inline constexpr std::uint8_t kBathroom = 16;
}  // namespace monitored_guest_survey_signal

// How many guests come, when and where they spawn, what they pay and what makes them come more or less.
struct GuestGenerationPolicy {
    // In document order.
    std::vector<GuestPriceEffect> price_effects{};
    bool enabled = false;
    bool use_ai_test_type = false;
    std::uint32_t max_guests_base = 0;
    std::uint32_t max_guests_per_half_star = 0;
    bool spawn_at_entrance = false;
    std::array<float, 2> arrival_displacement{};
    std::array<float, 2> leave_displacement{};
    std::uint64_t min_spawn_delay_nanos = 0;
    std::uint64_t max_spawn_delay_nanos = 0;
    std::array<float, 2> default_emitter{};
    bool stagger_xy = false;
    float stagger_square = 0.0F;
    float base_spawn_probability = 0.0F;
    float min_spawn_rate = 0.0F;
    std::int32_t adult_admission_cents = 0;
    std::int32_t child_admission_cents = 0;
    std::uint16_t fame_rate_increase_per_half_star_permille = 0;
    std::uint16_t rare_threshold = 0;
    std::uint16_t uncommon_threshold = 0;
    std::uint16_t num_species_per_adjust = 0;
    float percent_adjust_per_num_species = 0.0F;
    float max_percent_adjust = 0.0F;
    std::uint64_t critical_check_interval_nanos = 0;
    std::uint16_t max_critical_need_hits_per_month = 0;
    std::uint16_t max_education_points_per_view = 0;
    std::uint16_t max_entertainment_points_per_view = 0;
    // `monitored_guest_survey_signal` bits.
    std::uint8_t monitored_survey_signals = 0;

    friend bool operator==(const GuestGenerationPolicy&, const GuestGenerationPolicy&) = default;
};

// The general numbers of behaviour selection.
struct BehaviorSelectionPolicy {
    // Finite.
    float low_score = 0.0F;
    float outside_range_need_value = 0.0F;
    bool ai_enabled = true;

    friend bool operator==(const BehaviorSelectionPolicy&, const BehaviorSelectionPolicy&) = default;
};

struct NeedAdjustmentPolicy {
    // Twice the authored interval: 2 to 4294967294.
    std::uint32_t state_thinker_interval = 0;
    bool need_adjustment_enabled = true;

    friend bool operator==(const NeedAdjustmentPolicy&, const NeedAdjustmentPolicy&) = default;
};
// The three admission prices a zoo can charge.
struct ZooAdmissionPriceDefinition {
    std::int32_t cheap_cents = 0;
    std::int32_t moderate_cents = 0;
    std::int32_t expensive_cents = 0;

    friend bool operator==(const ZooAdmissionPriceDefinition&, const ZooAdmissionPriceDefinition&) = default;
};
using ZooAdmissionPolicy = ZooAdmissionPriceDefinition;
struct TankSurfacePolicy {
    std::int32_t water_height_offset_cm = 0;
    std::int32_t floor_height_offset_cm = 0;

    friend bool operator==(const TankSurfacePolicy&, const TankSurfacePolicy&) = default;
};

struct TankDepthPolicy {
    // Never negative.
    std::int32_t minimum_water_depth_cm = 0;
    std::int32_t minimum_show_tank_depth_cm = 0;

    friend bool operator==(const TankDepthPolicy&, const TankDepthPolicy&) = default;
};

// How fast the player's tank tools work.
struct TankEditPolicy {
    std::uint32_t floor_speed_mm_per_s = 0;
    std::uint32_t wall_speed_mm_per_s = 0;
    std::uint32_t fill_drain_speed_mm_per_s = 0;
    std::uint32_t dynamic_speed_adj_fast_q16 = 0;
    std::uint32_t dynamic_speed_adj_slow_q16 = 0;
    std::uint16_t dynamic_fill_speed_start_permille = 0;
    std::uint16_t dynamic_fill_speed_end_permille = 0;
    std::uint16_t dynamic_drain_speed_start_permille = 0;
    std::uint16_t dynamic_drain_speed_end_permille = 0;

    friend bool operator==(const TankEditPolicy&, const TankEditPolicy&) = default;
};

// The tokens and feedback of a show and its master of ceremonies; absent ids are all-zero.
struct ShowPresentationPolicy {
    DefinitionId show_feedback{};
    DefinitionId show_cancelled_feedback{};
    DefinitionId summon_animal_token{};
    DefinitionId return_animal_token{};
    DefinitionId default_behavior_token{};
    DefinitionId failure_treat_token{};
    DefinitionId success_treat_token{};
    DefinitionId critical_success_treat_token{};
    DefinitionId mc_spawn_node{};
    DefinitionId mc_type{};
    DefinitionId mc_prepare_show_token{};
    DefinitionId mc_execute_show_token{};
    DefinitionId mc_clean_up_show_token{};
    DefinitionId mc_idle_token{};
    DefinitionId mc_replace_prop_token{};
    DefinitionId need_adjustment_category{};
    std::uint64_t mc_fade_in_nanos = 0;
    std::uint64_t mc_replace_prop_timeout_nanos = 0;

    friend bool operator==(const ShowPresentationPolicy&, const ShowPresentationPolicy&) = default;
};

struct ShowSchedulingPolicy {
    std::uint64_t time_category_duration_nanos = 0;
    std::uint64_t donation_token_timeout_nanos = 0;
    std::uint64_t summon_dismiss_timeout_nanos = 0;
    std::uint64_t do_trick_get_treat_timeout_nanos = 0;
    std::uint64_t between_shows_time_block_nanos = 0;
    std::uint64_t pre_show_time_nanos = 0;
    std::uint64_t post_show_time_nanos = 0;
    std::uint64_t max_admitting_guests_time_nanos = 0;
    // Set when the definition is finished from the show presentation and show editor intervals (0 when absent).
    std::uint64_t presentation_interval_nanos = 0;
    std::uint64_t editor_interval_nanos = 0;
    // Never negative.
    std::int32_t max_travel_cm_per_second = 0;
    std::uint16_t timeslots_per_show = 0;

    friend bool operator==(const ShowSchedulingPolicy&, const ShowSchedulingPolicy&) = default;
};

struct ShowScoreRow {
    float min_score = 0.0F;
    float show_score = 0.0F;
    std::uint16_t min_tricks = 0;

    friend bool operator==(const ShowScoreRow&, const ShowScoreRow&) = default;
};

struct ShowSizeEntry {
    float min_show_score = 0.0F;
    std::uint16_t min_guests = 0;
    std::uint16_t max_guests = 0;

    friend bool operator==(const ShowSizeEntry&, const ShowSizeEntry&) = default;
};

struct ShowScoringPolicy {
    std::vector<ShowScoreRow> score_rows{};
    std::vector<ShowSizeEntry> size_entries{};
    float min_show_score = 0.0F;
    float percent_tricks_to_score = 0.0F;
    float show_score_update_factor = 0.0F;

    friend bool operator==(const ShowScoringPolicy&, const ShowScoringPolicy&) = default;
};

struct ShowEditorPresentationPolicy {
    std::vector<DefinitionId> icon_names{};
    std::uint16_t show_score_pips_dimension = 0;
    std::uint16_t show_score_scaled_width = 0;
    std::uint16_t animal_score_pips_dimension = 0;
    std::uint16_t animal_score_scaled_width = 0;
    std::int16_t droplist_z_adjustment = 0;
    std::uint16_t max_animals_in_show = 0;
    std::int16_t trick_dropdown_x_adjustment = 0;
    // Red, green, blue.
    std::array<std::uint8_t, 3> highlight_color{};

    friend bool operator==(const ShowEditorPresentationPolicy&, const ShowEditorPresentationPolicy&) = default;
};

// A named integer of the tour data document.
struct TourDataValue {
    DefinitionId key_id{};
    std::int32_t value = 0;

    friend bool operator==(const TourDataValue&, const TourDataValue&) = default;
};

struct TourRatingRange {
    float min = 0.0F;
    float max = 0.0F;
    float value_min = 0.0F;
    float value_max = 0.0F;

    friend bool operator==(const TourRatingRange&, const TourRatingRange&) = default;
};

// A multiplier and an exponent, or a minimum and a maximum.
using TourFactorPair = std::array<float, 2>;

struct TourScoringPolicy {
    // The set's tour data values and rating ranges, moved in when the definition is finished.
    std::vector<TourDataValue> tour_values{};
    std::vector<TourRatingRange> rating_ranges{};
    TourFactorPair view_event_tour_value{};
    TourFactorPair static_object_tour_value{};
    TourFactorPair animal_tour_value{};
    TourFactorPair inducement_rand_factors{};
    float object_feedback_negative_threshold = 0.0F;
    float object_feedback_positive_threshold = 0.0F;
    float species_base_inducement_value = 0.0F;
    float tour_score_threshold = 0.0F;
    float tour_need_threshold = 0.0F;
    float animal_feedback_probability = 0.0F;
    float animal_feedback_threshold = 0.0F;
    std::uint16_t view_target_memory_size = 0;
    std::uint16_t tour_history_size = 0;

    friend bool operator==(const TourScoringPolicy&, const TourScoringPolicy&) = default;
};
// How dirty tank water may become before staff clean it.
struct StaffWaterCleaningPolicy {
    DefinitionId policy_id;
    // All-zero for none.
    DefinitionId label_text_id;
    float threshold = 0.0F;

    friend bool operator==(const StaffWaterCleaningPolicy&, const StaffWaterCleaningPolicy&) = default;
};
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

// Global numbers about the ground, as authored.
struct GroundViewingPolicy {
    float viewing_distance_ground = 0.0F;
    float viewing_range_ground = 0.0F;
    float guest_view_height = 0.0F;
    float max_slope = 0.75F;
    std::uint16_t min_open_area_size = 0;

    friend bool operator==(const GroundViewingPolicy&, const GroundViewingPolicy&) = default;
};

}  // namespace kelvane_game_assets::world_definitions
