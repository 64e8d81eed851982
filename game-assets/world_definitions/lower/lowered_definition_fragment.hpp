// What the lowering of one classic definition produces and what it is given: the fragment of world-definition
// records and singleton values the definition contributes, the kinds a definition is classified into, and the
// inputs of one lowering call. Data only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The kinds a definition is dispatched by, in their fixed order.
enum class DefinitionLoweringKind : std::uint8_t {
    Unlowered,
    Object,
    Placeable,
    Facility,
    Maintenance,
    CleanlinessPolicy,
    Staff,
    StaffJob,
    Guest,
    Fence,
    Path,
    Biome,
    Brush,
    Disease,
    Treatment,
    Tranquilizer,
    RampageRule,
    CatalogueEntry,
    BestiaryEntry,
    Research,
    Unlock,
    Rating,
    FameThreshold,
    Award,
    Tank,
    AquaticRequirement,
    ShowStage,
    Trick,
    ShowRule,
    Station,
    Track,
    Vehicle,
    TourView,
    FossilSet,
    FossilPiece,
    FossilSlot,
    FossilPuzzle,
    ImmersiveMode,
    Camera,
    Environment,
    Weather,
    AmbientSpawn,
    SimulationTiming,
    GuestManager,
    TankManager,
    TerrainDeformationUi,
    ShowManager,
    ShowTimer,
    ShowMixer,
    TourData,
    TourDataAttr,
    TourRecorderData,
    WaterCleaning,
    Fog,
    Lights,
    PersonNamePool,
    LocationEntry,
    Unsupported,
};

// The kind's name as written above ("Camera", "TourDataAttr").
std::string_view definition_lowering_kind_name(DefinitionLoweringKind kind);

// The message of a definition no lowering knows.
inline constexpr std::string_view kUnsupportedDefinitionSourceMessage = "unsupported world-definition source root/type";

// A definition that no lowering takes: the driver gathers these and fails the document when there is one.
struct UnsupportedDefinitionSource {
    // The document's lookup key.
    std::string path;
    // As `source_definition_type_name` gives it.
    std::string type_name;
    std::string message;
    source_document::OrderedSourceDocumentSpan span;

    friend bool operator==(const UnsupportedDefinitionSource&, const UnsupportedDefinitionSource&) = default;
};

// The records and singleton values one definition contributes: every record list of a world definition (all start
// empty) and every singleton slot (all start absent), the two show intervals that finish the show scheduling, and
// the unsupported-source slot.
struct LoweredDefinitionFragment {
#define KELVANE_LOWERED_FRAGMENT_LIST_MEMBER(kind, list, Record) std::vector<Record> list;
    KELVANE_WORLD_DEFINITION_RECORD_LISTS(KELVANE_LOWERED_FRAGMENT_LIST_MEMBER)
#undef KELVANE_LOWERED_FRAGMENT_LIST_MEMBER

#define KELVANE_LOWERED_FRAGMENT_SINGLETON_MEMBER(key, member, Value) std::optional<Value> member;
    KELVANE_WORLD_DEFINITION_SINGLETONS(KELVANE_LOWERED_FRAGMENT_SINGLETON_MEMBER)
#undef KELVANE_LOWERED_FRAGMENT_SINGLETON_MEMBER

    std::optional<std::uint64_t> show_presentation_interval_nanos;
    std::optional<std::uint64_t> show_editor_interval_nanos;
    std::optional<GroundViewingPolicy> ground_viewing;
    // Go into the tour scoring when the definition is finished.
    std::vector<TourDataValue> tour_data_values;
    std::vector<TourRatingRange> tour_rating_ranges;

    std::optional<UnsupportedDefinitionSource> unsupported_source;
};

// The viewing-area slot template that the driver resolves for a definition set.
struct ViewingAreaSlotTemplate {
    std::vector<ViewingAreaSlot> slots;
    std::uint16_t value = 0;
};

// A model or actor file name in normal key form to the scene path text resolved for it; exact lookups.
using ModelSceneTable = std::map<std::string, std::string, std::less<>>;

class DerivedDefinitionIndex;

// The inputs of lowering one definition.
struct LoweringContext {
    SourceDefinition definition;
    // Every definition of the set, in the driver's order.
    std::span<const SourceDefinition> set_definitions;
    const ViewingAreaSlotTemplate* viewing_area_template = nullptr;
    const ModelSceneTable* model_scene_table = nullptr;
    // Copied into every catalogue row of the fragment.
    std::array<std::uint64_t, 2> catalogue_source{};
    // Built once over `set_definitions` by a driver lowering the whole set; without it the set is scanned instead.
    const DerivedDefinitionIndex* derived_definitions = nullptr;
};

}  // namespace kelvane_game_assets::world_definitions::lower
