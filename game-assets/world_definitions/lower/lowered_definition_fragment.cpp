#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"

#include <array>

namespace kelvane_game_assets::world_definitions::lower {

namespace {

constexpr std::array<std::string_view, 58> kKindNames = {
    "Unlowered",
    "Object",
    "Placeable",
    "Facility",
    "Maintenance",
    "CleanlinessPolicy",
    "Staff",
    "StaffJob",
    "Guest",
    "Fence",
    "Path",
    "Biome",
    "Brush",
    "Disease",
    "Treatment",
    "Tranquilizer",
    "RampageRule",
    "CatalogueEntry",
    "BestiaryEntry",
    "Research",
    "Unlock",
    "Rating",
    "FameThreshold",
    "Award",
    "Tank",
    "AquaticRequirement",
    "ShowStage",
    "Trick",
    "ShowRule",
    "Station",
    "Track",
    "Vehicle",
    "TourView",
    "FossilSet",
    "FossilPiece",
    "FossilSlot",
    "FossilPuzzle",
    "ImmersiveMode",
    "Camera",
    "Environment",
    "Weather",
    "AmbientSpawn",
    "SimulationTiming",
    "GuestManager",
    "TankManager",
    "TerrainDeformationUi",
    "ShowManager",
    "ShowTimer",
    "ShowMixer",
    "TourData",
    "TourDataAttr",
    "TourRecorderData",
    "WaterCleaning",
    "Fog",
    "Lights",
    "PersonNamePool",
    "LocationEntry",
    "Unsupported",
};

}  // namespace

std::string_view definition_lowering_kind_name(DefinitionLoweringKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < kKindNames.size() ? kKindNames[index] : std::string_view("Unknown");
}

}  // namespace kelvane_game_assets::world_definitions::lower
