#include "game-assets/world_definitions/lower/information_view_classes.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using Rule = std::pair<std::string_view, std::string_view>;

constexpr std::string_view kStaffRule = "<staff>";
constexpr std::string_view kBuildingRule = "<building>";

// Declared type, then class name; the first declared decides.
constexpr std::array<Rule, 21> kRules = {{
    {"ObjectCrate", "Crated entity Info"},
    {"AnimalCrate", "Crate Info"},
    {"animal", "Animal Info"},
    {"Guest", "Guest Info"},
    {"Staff", kStaffRule},
    {"enrichment", "Enrichment Info"},
    {"food", "Food Info"},
    {"trashcontainer", "Trash Info"},
    {"building", kBuildingRule},
    {"DinoRecoveryBuilding", "Dino Recovery Building Info"},
    {"donationbox", "Donation Box Info"},
    {"egg", "Egg Info"},
    {"scenery", "Scenery Info"},
    {"tree", "Tree Info"},
    {"path", "Path Info"},
    {"plant", "Plant Info"},
    {"marineplant", "Plant Info"},
    {"rock", "Rocks Info"},
    {"station", "Station Info"},
    {"vehicle", "Vehicle Info"},
    {"TrainingArea", "Training Area Info"},
}};

constexpr std::array<Rule, 7> kStaffRules = {{
    {"Educator", "Educator Info"},
    {"Paleontologist", "Educator Info"},
    {"MC", "MC Info"},
    {"Keeper", "Keeper Info"},
    {"Worker", "MW Info"},
    {"Trainer", "Trainer Info"},
    {"Entertainer", "Entertainer Info"},
}};

constexpr std::array<Rule, 5> kBuildingRules = {{
    {"ConservationBreedingCenter_end", "Breeding Center Info"},
    {"CloningCenter", "Cloning Center Info"},
    {"FossilEducationCenter", "Fossil Education Center Info"},
    {"ShowPlatform", "Show Info"},
    {"Water_Filter", "Tank Filter Info"},
}};

template <std::size_t N>
std::optional<std::string_view> first_declared(const SourceDefinition& definition, const std::array<Rule, N>& rules) {
    for (const auto& [type_name, class_name] : rules)
        if (source_document_declares_type(definition, type_name))
            return class_name;
    return std::nullopt;
}

// The first entity data carrying "b_CommerceBuilding" decides; without one, a plain building.
tl::expected<std::string_view, WorldDefinitionLoweringError> building_class_name(const SourceDefinition& definition) {
    static constexpr std::array<std::string_view, 1> kCommerce = {"b_CommerceBuilding"};
    for (const source_document::OrderedSourceElement* shared :
         collect_source_elements_across_types(definition, "TQAIEntityDataShared")) {
        if (!find_source_attribute_value(*shared, kCommerce))
            continue;
        const auto commerce = read_child_field_bool(*shared, kCommerce, false);
        if (!commerce)
            return tl::unexpected(commerce.error());
        return *commerce ? "Commerce Building Info" : "Building Info";
    }
    return "Building Info";
}

}  // namespace

tl::expected<kelvane_game_data::stable_id::StableId, WorldDefinitionLoweringError> resolve_information_view_class_name(
    const SourceDefinition& definition) {
    std::string_view class_name = first_declared(definition, kRules).value_or("Scenery Info");
    if (class_name == kStaffRule)
        class_name = first_declared(definition, kStaffRules).value_or("Staff Info");
    if (class_name == kBuildingRule) {
        if (const auto special = first_declared(definition, kBuildingRules)) {
            class_name = *special;
        } else {
            const auto building = building_class_name(definition);
            if (!building)
                return tl::unexpected(building.error());
            class_name = *building;
        }
    }
    return kelvane_game_data::stable_id::stable_id_from_name(class_name);
}

}  // namespace kelvane_game_assets::world_definitions::lower
