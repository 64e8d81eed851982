// The needs of a species: state variables, adjustments and biome sensitivities gathered from the species and its
// declared types, converted to permille running the other way.
#include "game-assets/world_definitions/lower/animal_need_definitions.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using SourceSet = lowering_test::LoweringSourceSet;
using std::nullopt;

constexpr std::pair<AnimalNeedKind, std::string_view> kHunger = kAnimalNeedWords[0];
constexpr std::pair<AnimalNeedKind, std::string_view> kEnvironment = kAnimalNeedWords[7];

std::string species_xml(std::string_view body) {
    return fmt::format("<species id='lion'><types><felid/></types>{}</species>", body);
}

std::string at_species(const SourceDefinition& species, std::string_view message) {
    return fmt::format("animals/lion.xml:{}..{}: {}", species.element().span.start, species.element().span.end,
                       message);
}

// Lowers one need of a lion whose declared type "felid" has the given body.
tl::expected<std::vector<AnimalNeedDefinition>, WorldDefinitionLoweringError> lower_one(
    const SourceSet& set, std::pair<AnimalNeedKind, std::string_view> need) {
    return lower_animal_need_definitions(set.definition("lion"), std::span(&need, 1));
}

struct Expected {
    std::uint16_t minimum;
    std::uint16_t maximum;
    std::optional<std::uint16_t> cessation = nullopt;
    std::optional<std::uint16_t> trigger = nullopt;
    std::optional<std::uint16_t> critical = nullopt;
    std::optional<std::uint16_t> display = nullopt;
    std::optional<std::uint16_t> pressing = nullopt;
    std::int32_t adjustment = 0;
    bool advanced = false;
};

TEST(AnimalNeedDefinitionTest, StartRangeThresholdsAndAdjustment) {
    struct Case {
        std::string_view type_body;
        std::string_view species_body;
        Expected expected;
    };
    const Case cases[] = {
        {"", "<TQAIStateVar Name='hunger' Value='100'/>", {0, 0}},
        {"", "<TQAIStateVar Name=' Hunger ' Value='0'/>", {1000, 1000}},
        {"", "<TQAIStateVar Name='HUNGER' ValueMax='80'/>", {200, 1000}},
        {"", "<TQAIStateVar Name='hunger' ValueMin='30'/>", {700, 700}},
        {"", "<TQAIStateVar Name='hunger'/>", {1000, 1000}},
        {"", "<TQAIStateVar Name='hunger' ValueMin='20' ValueMax='80' Value=' '/>", {200, 800}},
        {"",
         "<TQAIStateVar Name='hunger' CessationThreshold='0' TriggerThreshold='35' CriticalThreshold='100' "
         "DisplayThreshold='120' PressingThreshold='-5' Advanced=' Yes '/>",
         {1000, 1000, 1000, 650, 0, nullopt, nullopt, 0, true}},
        // Declared types are read first; the species overrides attribute by attribute or clears with a blank.
        {"<TQAIStateVar Name='hunger' CriticalThreshold='30' TriggerThreshold='10' Advanced='1'/>",
         "<TQAIStateVar Name='hunger' CriticalThreshold='' Advanced='no'/>",
         {1000, 1000, nullopt, 900}},
        {"<TQAIStateVar Name='hunger' CriticalThreshold='30' Value='50'/>",
         "<TQAIStateVar Name='hunger'/>",
         {500, 500, nullopt, nullopt, 700}},
        // Adjust elements with a non-blank "Name" are skipped; later elements and later definitions win.
        {"<TQAINeedAdjusts hunger='3'/>",
         "<TQAIStateVar Name='hunger'/><TQAINeedAdjusts Name='keeper' hunger='9'/><TQAINeedAdjusts hunger='0.5'/>",
         {1000, 1000, nullopt, nullopt, nullopt, nullopt, nullopt, -327680}},
        {"",
         "<TQAIStateVar Name='hunger'/><TQAINeedAdjusts hunger='1'/><TQAINeedAdjusts Name=' ' Hunger='-0.25'/>",
         {1000, 1000, nullopt, nullopt, nullopt, nullopt, nullopt, 163840}},
        // Biome data is read for the environment need only.
        {"", "<TQAIStateVar Name='hunger'/><TQGBiomeData><Desert sensitivity='abc'/></TQGBiomeData>", {1000, 1000}},
    };
    for (const Case& c : cases) {
        const SourceSet set({
            {"animals/felid.xml", fmt::format("<type id='felid'>{}</type>", c.type_body)},
            {"animals/lion.xml", species_xml(c.species_body)},
        });
        const auto lowered = lower_one(set, kHunger);
        ASSERT_TRUE(lowered) << c.species_body << ": " << lowered.error().display();
        const AnimalNeedDefinition& need = lowered->at(0);
        const Expected& e = c.expected;
        EXPECT_EQ(need.kind, AnimalNeedKind::Hunger);
        EXPECT_EQ(std::pair(need.minimum_initial_permille, need.maximum_initial_permille),
                  std::pair(e.minimum, e.maximum))
            << c.species_body;
        EXPECT_EQ(need.cessation_threshold_permille, e.cessation) << c.species_body;
        EXPECT_EQ(need.trigger_threshold_permille, e.trigger) << c.species_body;
        EXPECT_EQ(need.critical_threshold_permille, e.critical) << c.species_body;
        EXPECT_EQ(need.display_threshold_permille, e.display) << c.species_body;
        EXPECT_EQ(need.pressing_threshold_permille, e.pressing) << c.species_body;
        EXPECT_EQ(need.adjustment_q16, e.adjustment) << c.species_body;
        EXPECT_EQ(need.advanced, e.advanced) << c.species_body;
        EXPECT_TRUE(need.biome_sensitivities.empty());
    }
}

TEST(AnimalNeedDefinitionTest, BiomeSensitivitiesKeepTheirFirstPlace) {
    const SourceSet set({
        {"animals/felid.xml",
         "<type id='felid'><TQGBiomeData><Savannah sensitivity='4'/><Desert sensitivity='-10'/></TQGBiomeData></type>"},
        {"animals/lion.xml", species_xml("<TQAIStateVar Name='environment'/>"
                                         "<TQGBiomeData>note<Tundra/><Grassland Sensitivity='10'/>"
                                         "<savannah sensitivity='-3'/></TQGBiomeData>")},
    });
    const auto lowered = lower_one(set, kEnvironment);
    ASSERT_TRUE(lowered) << lowered.error().display();
    const auto entry = [](std::string_view biome, std::int16_t sensitivity) {
        return BiomeNeedSensitivity{stable_id_from_name(biome), sensitivity, 0, AnimalNeedKind::Environment};
    };
    EXPECT_EQ(lowered->at(0).biome_sensitivities,
              (std::vector{entry("savannah", -3), entry("desert", -10), entry("grassland", 10)}));
}

TEST(AnimalNeedDefinitionTest, FailuresBlameTheSpeciesDefinition) {
    struct Case {
        std::string_view type_body;
        std::string_view species_body;
        std::pair<AnimalNeedKind, std::string_view> need;
        std::string_view message;
    };
    const Case cases[] = {
        {"", "<TQAIStateVar Name='hunger2' Value='1'/><TQAIStateVar Value='1'/>", kHunger,
         "animal need hunger has no source-backed TQAIStateVar"},
        {"", "<TQAIStateVar Name='thirst' Value='100.5'/>", kAnimalNeedWords[1],
         "animal need thirst initial value 100.5 is outside 0..100"},
        {"", "<TQAIStateVar Name='hunger' ValueMin='-1' ValueMax='50'/>", kHunger,
         "animal need hunger initial value -1 is outside 0..100"},
        {"", "<TQAIStateVar Name='hunger' TriggerThreshold='abc'/>", kHunger,
         "animal need hunger has invalid TriggerThreshold abc"},
        {"", "<TQAIStateVar Name='hunger' Value='inf'/>", kHunger, "animal need hunger has invalid Value inf"},
        {"<TQAINeedAdjusts hunger='x'/>", "<TQAIStateVar Name='hunger'/>", kHunger,
         "animal need hunger has invalid adjustment x"},
        // Errors of a declared type come before the missing-state check.
        {"<TQAIStateVar Name='hunger' ValueMax='?'/>", "", kHunger, "animal need hunger has invalid ValueMax ?"},
        {"<TQGBiomeData><Savannah sensitivity='11'/></TQGBiomeData>", "<TQAIStateVar Name='environment'/>",
         kEnvironment, "biome Savannah has invalid sensitivity 11"},
        {"", "<TQAIStateVar Name='environment'/><TQGBiomeData><Desert sensitivity='abc'/></TQGBiomeData>", kEnvironment,
         "biome Desert has invalid sensitivity abc"},
    };
    for (const Case& c : cases) {
        const SourceSet set({
            {"animals/felid.xml", fmt::format("<type id='felid'>{}</type>", c.type_body)},
            {"animals/lion.xml", species_xml(c.species_body)},
        });
        const auto lowered = lower_one(set, c.need);
        ASSERT_FALSE(lowered) << c.species_body;
        EXPECT_EQ(lowered.error().display(), at_species(set.definition("lion"), c.message));
    }
}

TEST(AnimalNeedDefinitionTest, EveryNeedInOrderAndTheFirstMissingOneFails) {
    std::string authored;
    for (const auto& [kind, word] : kAnimalNeedWords)
        if (kind != AnimalNeedKind::Rest)
            authored += fmt::format("<TQAIStateVar Name='{}' Value='10'/>", word);
    const SourceSet without_rest({{"animals/lion.xml", species_xml(authored)}});
    const auto failed = lower_animal_need_definitions(without_rest.definition("lion"), kAnimalNeedWords);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "animal need rest has no source-backed TQAIStateVar");

    const SourceSet complete({{"animals/lion.xml", species_xml(authored + "<TQAIStateVar Name='rest'/>")}});
    const auto lowered = lower_animal_need_definitions(complete.definition("lion"), kAnimalNeedWords);
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->size(), kAnimalNeedWords.size());
    for (std::size_t i = 0; i < kAnimalNeedWords.size(); ++i)
        EXPECT_EQ((*lowered)[i].kind, kAnimalNeedWords[i].first);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
