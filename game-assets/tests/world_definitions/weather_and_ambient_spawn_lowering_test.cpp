// Weather and ambient-spawn documents: defaults, inherited properties, refused effects and radii, number errors.
#include "game-assets/world_definitions/lower/environment/ambient_spawn_lowering.hpp"
#include "game-assets/world_definitions/lower/environment/weather_definition_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/world_definitions/environment_lowering_test_support.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::expect_lowering_error;
using lowering_test::key_id;
using lowering_test::lower_through_hub;
using lowering_test::LoweringSourceSet;

constexpr std::string_view kWeatherPath = "weather/rain.xml";
constexpr std::string_view kSpawnPath = "ambient/birds.xml";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_weather(std::string_view attributes) {
    const LoweringSourceSet set{{kWeatherPath, "<Weather " + std::string(attributes) + "/>"}};
    return lower_through_hub(set, kWeatherPath);
}

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_spawn(std::string_view attributes) {
    const LoweringSourceSet set{{kSpawnPath, "<AmbientSpawn " + std::string(attributes) + "/>"}};
    return lower_through_hub(set, kSpawnPath);
}

TEST(WeatherDefinitionTest, ADocumentWithoutPropertiesHasNeutralValues) {
    const auto lowered = lower_weather("");
    ASSERT_TRUE(lowered) << lowered.error().display();
    WeatherDefinition expected;
    expected.id = key_id(kWeatherPath);
    EXPECT_EQ(lowered->weather, std::vector{expected});
    EXPECT_EQ(expected.light_multiplier_permille, 1000);
    EXPECT_EQ(expected.fog_multiplier_permille, 1000);
}

TEST(WeatherDefinitionTest, PropertiesAreReadInheritanceAware) {
    const LoweringSourceSet set{
        {"weather/base.xml", R"(<e id="stormbase" definitionType="weather" minimumDurationTicks="10"
            fogMultiplier="1500" sound="Thunder.wav"/>)"},
        {"weather/storm.xml", R"(<e id="storm" extends="stormbase" environment="Jungle" maximumDurationTicks="20"
            minimumWindMps="3" maximumWindMps="12.5" lightMultiplier="400" welfareDelta="-5"/>)"},
    };
    const auto lowered = lower_through_hub(set, "storm");
    ASSERT_TRUE(lowered) << lowered.error().display();
    WeatherDefinition expected;
    expected.id = key_id("storm");
    expected.environment_id = key_id("jungle");
    expected.audio_id = key_id("thunder.wav");
    expected.minimum_duration_ticks = 10;
    expected.maximum_duration_ticks = 20;
    expected.minimum_wind_mps = 3.0F;
    expected.maximum_wind_mps = 12.5F;
    expected.light_multiplier_permille = 400;
    expected.fog_multiplier_permille = 1500;
    expected.welfare_delta = -5;
    EXPECT_EQ(lowered->weather, std::vector{expected});
}

TEST(WeatherDefinitionTest, EffectsAndBadNumbersFail) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(particle="rain.psys")", "weather effect reference does not identify both the effect asset and its emitter"},
        {R"(effect="rain" lightMultiplier="1")",
         "weather effect reference does not identify both the effect asset and its emitter"},
        {R"(lightMultiplier="70000")", "invalid lightMultiplier: 70000"},
        {R"(welfareDelta="40000")", "invalid welfareDelta: 40000"},
        {R"(maximumDurationTicks="-1")", "invalid maximumDurationTicks: -1"},
        {R"(minimumWindMps="calm")", "invalid minimumWindMps: calm"},
    };
    for (const auto& [attributes, message] : cases)
        expect_lowering_error(lower_weather(attributes), kWeatherPath, message, attributes);
    // A blank effect names none.
    EXPECT_TRUE(lower_weather(R"(effect=" ")"));
}

TEST(AmbientSpawnTest, ADocumentWithOnlyAProbabilitySpawnsOnTheGroundAllDay) {
    const auto lowered = lower_spawn(R"(probability="25" minimumRadiusCm="0" maximumRadiusCm="0")");
    ASSERT_TRUE(lowered) << lowered.error().display();
    AmbientSpawnDefinition expected;
    expected.id = key_id(kSpawnPath);
    expected.maximum_day_fraction = 65535;
    expected.probability = 25;
    expected.ambient_class = AmbientClass::Ground;
    EXPECT_EQ(lowered->ambient_spawns, std::vector{expected});
}

TEST(AmbientSpawnTest, ListsClassesAndRangesAreReadInheritanceAware) {
    const LoweringSourceSet set{
        {"ambient/base.xml", R"(<AmbientSpawn id="birdbase" biomes="Savannah; desert" audio="chirp.wav"
            minimumPopulation="2" maximumPopulation="8"/>)"},
        {"ambient/birds.xml", R"(<AmbientSpawn id="birds" extends="birdbase" prefabs="a, b;c  d" entities="e"
            ambientClass=" Water " environment="Tundra" minimumDayFraction="100" maximumDayFraction="200"
            minimumSpawnIntervalTicks="5" maximumSpawnIntervalTicks="6" minimumLifetimeTicks="7"
            maximumLifetimeTicks="8" probability="9"/>)"},
    };
    const auto lowered = lower_through_hub(set, "birds");
    ASSERT_TRUE(lowered) << lowered.error().display();
    AmbientSpawnDefinition expected;
    expected.prefab_ids = {key_id("a"), key_id("b"), key_id("c"), key_id("d")};
    expected.biome_ids = {key_id("savannah"), key_id("desert")};
    expected.id = key_id("birds");
    expected.environment_id = key_id("tundra");
    expected.minimum_spawn_interval_ticks = 5;
    expected.maximum_spawn_interval_ticks = 6;
    expected.minimum_lifetime_ticks = 7;
    expected.maximum_lifetime_ticks = 8;
    expected.audio_id = key_id("chirp.wav");
    expected.minimum_day_fraction = 100;
    expected.maximum_day_fraction = 200;
    expected.minimum_population = 2;
    expected.maximum_population = 8;
    expected.probability = 9;
    expected.ambient_class = AmbientClass::Water;
    EXPECT_EQ(lowered->ambient_spawns, std::vector{expected});
}

TEST(AmbientSpawnTest, RadiiEffectsMissingProbabilityAndBadWordsFail) {
    constexpr std::string_view kPlaceholder = "<world-definition-document>";
    struct Case {
        std::string_view attributes;
        std::string_view path;
        std::string_view message;
    };
    const Case cases[] = {
        {R"(probability="1" maximumRadiusCm="4")", kSpawnPath, "ambient spawn radius requires an origin"},
        {R"(probability="1" minimumRadiusCm="4")", kSpawnPath, "ambient spawn radius requires an origin"},
        {R"(probability="1" minimumRadiusCm="4" maximumRadiusCm="x")", kSpawnPath, "invalid maximumRadiusCm: x"},
        {R"(probability="1" particle="fx")", kSpawnPath,
         "ambient effect reference does not identify both the effect asset and its emitter"},
        {"", kSpawnPath, "missing required typed field probability"},
        {R"(probability="many")", kSpawnPath, "invalid probability: many"},
        {R"(probability="1" maximumPopulation="70000")", kSpawnPath, "invalid maximumPopulation: 70000"},
        {R"(probability="1" ambientClass="sky")", kPlaceholder, "unknown ambient class sky"},
    };
    for (const Case& c : cases)
        expect_lowering_error(lower_spawn(c.attributes), c.path, c.message, c.attributes);
}

// One "ambientSpawn" element of an environment, lowered directly with the environment's id.
tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_element(std::string_view xml) {
    const LoweringSourceSet set{{"environments/coast.xml", xml}};
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_ambient_spawn(key_id("coast"), set.document(0).root, fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

TEST(EnvironmentAmbientSpawnTest, AnElementWithAnIdClassPrefabsAndProbability) {
    const auto lowered =
        lower_element(R"(<ambientSpawn id="Seagulls" class="AIR" prefabs="gull1, gull2" probability="250"/>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    AmbientSpawnDefinition expected;
    expected.prefab_ids = {key_id("gull1"), key_id("gull2")};
    expected.id = key_id("seagulls");
    expected.environment_id = key_id("coast");
    expected.maximum_day_fraction = 65535;
    expected.probability = 250;
    expected.ambient_class = AmbientClass::Air;
    EXPECT_EQ(lowered->ambient_spawns, std::vector{expected});
}

TEST(EnvironmentAmbientSpawnTest, TheIdMayBeTheTextAndTheClassDefaultsToGround) {
    const auto lowered =
        lower_element(R"(<ambientSpawn probability="1" minimumRadiusCm="0" effect=" ">crickets</ambientSpawn>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->ambient_spawns.size(), 1U);
    EXPECT_EQ(lowered->ambient_spawns[0].id, key_id("crickets"));
    EXPECT_EQ(lowered->ambient_spawns[0].ambient_class, AmbientClass::Ground);
}

TEST(EnvironmentAmbientSpawnTest, RefusalsAndReaderErrorsCarryThePlaceholder) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(<ambientSpawn id="a" probability="1" maximumRadiusCm="500"/>)", "ambient spawn radius requires an origin"},
        // The radius is checked before anything else.
        {R"(<ambientSpawn maximumRadiusCm="500"/>)", "ambient spawn radius requires an origin"},
        {R"(<ambientSpawn id="a" probability="1" particle="splash"/>)",
         "ambient effect reference does not identify both the effect asset and its emitter"},
        {R"(<ambientSpawn probability="1"/>)", "missing required child field id"},
        {R"(<ambientSpawn id="a" probability="1" class="tree"/>)", "unknown ambient class tree"},
        {R"(<ambientSpawn id="a" probability="1" maximumDayFraction="70000"/>)",
         "invalid child field maximumDayFraction: 70000"},
        {R"(<ambientSpawn id="a" prefabs="gull"/>)", "missing required child field probability"},
    };
    for (const auto& [xml, message] : cases)
        expect_lowering_error(lower_element(xml), "<world-definition-document>", message, xml);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
