// The eleven needs of an animal species, gathered from the species definition and its declared types (state
// variables, need adjustments and, for the environment need, biome sensitivities) and converted from the classic
// 0..100 scale to permille running the other way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

enum class AnimalNeedKind : std::uint8_t {
    Hunger,
    Thirst,
    Rest,
    Privacy,
    Social,
    Exercise,
    Stimulation,
    Environment,
    Health,
    Hygiene,
    Bathroom,
};

// The eleven needs in value order, each with the word that names its state variable and its adjustment.
inline constexpr std::array<std::pair<AnimalNeedKind, std::string_view>, 11> kAnimalNeedWords = {{
    {AnimalNeedKind::Hunger, "hunger"},
    {AnimalNeedKind::Thirst, "thirst"},
    {AnimalNeedKind::Rest, "rest"},
    {AnimalNeedKind::Privacy, "privacy"},
    {AnimalNeedKind::Social, "social"},
    {AnimalNeedKind::Exercise, "exercise"},
    {AnimalNeedKind::Stimulation, "stimulation"},
    {AnimalNeedKind::Environment, "environment"},
    {AnimalNeedKind::Health, "health"},
    {AnimalNeedKind::Hygiene, "hygiene"},
    {AnimalNeedKind::Bathroom, "bathroom"},
}};

// How a species rates one biome.
struct BiomeNeedSensitivity {
    // `stable_id_from_name` of the biome element's name, ASCII lower-cased.
    kelvane_game_data::stable_id::StableId biome_id;
    // -10..10.
    std::int16_t sensitivity = 0;
    std::int16_t aux_value = 0;
    AnimalNeedKind need = AnimalNeedKind::Environment;

    friend bool operator==(const BiomeNeedSensitivity&, const BiomeNeedSensitivity&) = default;
};

struct AnimalNeedDefinition {
    AnimalNeedKind kind = AnimalNeedKind::Hunger;
    std::uint16_t minimum_initial_permille = 0;
    std::uint16_t maximum_initial_permille = 0;
    std::optional<std::uint16_t> cessation_threshold_permille;
    std::optional<std::uint16_t> trigger_threshold_permille;
    std::optional<std::uint16_t> critical_threshold_permille;
    std::optional<std::uint16_t> display_threshold_permille;
    std::optional<std::uint16_t> pressing_threshold_permille;
    // Permille with 16 fractional bits.
    std::int32_t adjustment_q16 = 0;
    bool advanced = false;
    // The environment need only.
    std::vector<BiomeNeedSensitivity> biome_sensitivities;

    friend bool operator==(const AnimalNeedDefinition&, const AnimalNeedDefinition&) = default;
};

// One record per (kind, word), in that order; the first need that fails ends the call. Errors blame the species
// definition, also when the offending element lies in a declared type's document.
tl::expected<std::vector<AnimalNeedDefinition>, WorldDefinitionLoweringError> lower_animal_need_definitions(
    const SourceDefinition& definition, std::span<const std::pair<AnimalNeedKind, std::string_view>> needs);

// A finite number by the classic number rules; "animal need {need} has invalid {field} {text}" at the element.
tl::expected<double, WorldDefinitionLoweringError> read_animal_need_value(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& element,
    std::string_view need_word, std::string_view field_name, std::string_view text);

}  // namespace kelvane_game_assets::world_definitions::lower
