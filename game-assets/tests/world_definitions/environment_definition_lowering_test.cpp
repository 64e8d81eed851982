// Environment definitions: keyframes, environment maps, inline weather and ambient spawns, transitions, initial
// weather and wind, and how entries of one key combine within a fragment and across fragments.
#include "game-assets/world_definitions/lower/environment/environment_definition_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/world_definitions/environment_lowering_test_support.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::expect_lowering_error;
using lowering_test::key_id;
using lowering_test::lower_through_hub;
using lowering_test::LoweringSourceSet;

constexpr std::string_view kPath = "env/arctic.xml";
constexpr std::string_view kPlaceholder = "<world-definition-document>";

TEST(EnvironmentDefinitionTest, AnEmptyEnvironmentGetsItsFallbackFogAndNothingElse) {
    const LoweringSourceSet set{{kPath, "<TQWorldEnvironment/>"}};
    const auto lowered = lower_through_hub(set, kPath);
    ASSERT_TRUE(lowered) << lowered.error().display();
    // Without an "id" the environment takes the key its lights and fog documents meet under: its file stem's.
    EnvironmentDefinition expected;
    expected.id = key_id("arctic");
    expected.fog_id = key_id("arctic");
    EXPECT_EQ(lowered->environments, std::vector{expected});
    EXPECT_TRUE(lowered->weather.empty());
    EXPECT_FALSE(lowered->unsupported_source);
}

TEST(EnvironmentDefinitionTest, KeyframesMapsWeatherAndSpawnsInDocumentOrder) {
    const LoweringSourceSet set{{"env/tundra.xml", R"(<Environment id="Tundra" initialWeather="Snow"
        minimumWindMps="1.5" maximumWindMps="9">
      <lightKeyframe dayFraction="100" illuminanceLux="20000"/>
      <lightKeyframe time="200" directionX="5" directionY="-6" directionZ="7" colorR="1" colorG="2" colorB="3">
        <!-- the element text is read when no attribute names the field -->1.5</lightKeyframe>
      <fogKeyframe dayFraction="10" startCm="100" end="900"/>
      <skyKeyframe time="30" texture="Sky/Day.dds" tintA="7" rotation="-3"/>
      <skyKeyframe dayFraction="40"/>
      <envmaps><map time="6" waterMap="w.dds" objectMap="o.dds"/><other/><Map time="18"/></envmaps>
      <weatherDefinition id="Snow" lightMultiplier="700" welfareDelta="-2" sound="wind.wav"/>
      <weatherDefinition name="Clear"/>
      <weatherTransition from="clear" to="snow" probability="30" transitionTicks="600"/>
      <weatherTransition probability="1" transitionTicks="2" minimumDayFraction="5" maximumDayFraction="6"/>
      <ambientSpawn id="gulls" prefabs="gull" class="air" probability="3"/>
    </Environment>)"}};
    const auto lowered = lower_through_hub(set, "tundra");
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->environments.size(), 1U);
    const EnvironmentDefinition& environment = lowered->environments.front();
    const DefinitionId tundra = key_id("tundra");
    const DefinitionId none{};
    EXPECT_EQ(environment.id, tundra);
    EXPECT_EQ(environment.light_keyframes,
              (std::vector<LightKeyframe>{{20000.0F, 100, {0, -32767, 0}, {65535, 65535, 65535}},
                                          {1.5F, 200, {5, -6, 7}, {1, 2, 3}}}));
    EXPECT_EQ(environment.fog_keyframes, (std::vector<FogKeyframe>{{100, 900, 10, {0, 0, 0}}}));
    EXPECT_EQ(environment.sky_keyframes,
              (std::vector<SkyKeyframe>{{key_id("sky/day.dds"), {65535, 65535, 65535, 7}, 30, -3},
                                        {none, {65535, 65535, 65535, 65535}, 40, 0}}));
    EXPECT_EQ(environment.environment_maps,
              (std::vector<EnvironmentMapKey>{{key_id("w.dds"), key_id("o.dds"), 6.0F}, {none, none, 18.0F}}));
    EXPECT_EQ(environment.weather_ids, (std::vector{key_id("snow"), key_id("clear")}));
    WeatherDefinition snow;
    snow.id = key_id("snow");
    snow.environment_id = tundra;
    snow.audio_id = key_id("wind.wav");
    snow.light_multiplier_permille = 700;
    snow.welfare_delta = -2;
    WeatherDefinition clear;
    clear.id = key_id("clear");
    clear.environment_id = tundra;
    EXPECT_EQ(lowered->weather, (std::vector{snow, clear}));
    EXPECT_EQ(environment.weather_transitions,
              (std::vector<WeatherTransitionRule>{{key_id("clear"), key_id("snow"), 30, 600, 0, 65535},
                                                  {none, none, 1, 2, 5, 6}}));
    AmbientSpawnDefinition gulls;
    gulls.prefab_ids = {key_id("gull")};
    gulls.id = key_id("gulls");
    gulls.environment_id = tundra;
    gulls.maximum_day_fraction = 65535;
    gulls.probability = 3;
    gulls.ambient_class = AmbientClass::Air;
    EXPECT_EQ(lowered->ambient_spawns, std::vector{gulls});
    EXPECT_EQ(environment.ambient_spawn_ids, std::vector{key_id("gulls")});
    EXPECT_EQ(environment.fog_id, key_id("tundra"));
    EXPECT_EQ(environment.initial_weather_id, key_id("snow"));
    EXPECT_EQ(environment.minimum_wind_mps, 1.5F);
    EXPECT_EQ(environment.maximum_wind_mps, 9.0F);
}

TEST(EnvironmentDefinitionTest, ElementsComeFromTheNearestBaseThatHasThem) {
    const LoweringSourceSet set{
        {"env/base.xml", R"(<Environment id="base" minimumWindMps="2"><lightKeyframe time="1" illuminance="5"/>
            <fogKeyframe time="2" start="1" end="2"/></Environment>)"},
        {"env/child.xml", R"(<Environment id="child" extends="base"><fogKeyframe time="3" start="4" end="5"/>
            </Environment>)"},
    };
    const auto lowered = lower_through_hub(set, "child");
    ASSERT_TRUE(lowered) << lowered.error().display();
    const EnvironmentDefinition& environment = lowered->environments.front();
    EXPECT_EQ(environment.light_keyframes.size(), 1U);
    EXPECT_EQ(environment.fog_keyframes, (std::vector<FogKeyframe>{{4, 5, 3, {0, 0, 0}}}));
    EXPECT_EQ(environment.minimum_wind_mps, 2.0F);
}

TEST(EnvironmentDefinitionTest, FieldErrorsEndTheEnvironmentWithoutAnEntry) {
    struct Case {
        std::string_view element;
        std::string_view path;
        std::string_view message;
    };
    const Case cases[] = {
        {R"(<lightKeyframe illuminanceLux="1"/>)", kPlaceholder, "missing required child field dayFraction"},
        {R"(<lightKeyframe time="1"/>)", kPlaceholder, "missing required child field illuminanceLux"},
        {R"(<lightKeyframe time="1" illuminance="2" colorR="70000"/>)", kPlaceholder,
         "invalid child field colorR: 70000"},
        {R"(<fogKeyframe time="1" start="-1" end="2"/>)", kPlaceholder, "invalid child field startCm: -1"},
        {R"(<skyKeyframe time="1" rotation="40000"/>)", kPlaceholder, "invalid child field rotationSnorm: 40000"},
        {R"(<envmaps><map waterMap="w"/></envmaps>)", kPlaceholder, "missing required child field time"},
        {R"(<weatherDefinition id="w" particle="rain.psys"/>)", kPlaceholder,
         "weather effect reference does not identify both the effect asset and its emitter"},
        {R"(<weatherDefinition/>)", kPlaceholder, "missing required child field id"},
        {R"(<weatherTransition probability="1"/>)", kPlaceholder, "missing required child field transitionTicks"},
        {R"(<ambientSpawn id="a" probability="1" maximumRadiusCm="3"/>)", kPlaceholder,
         "ambient spawn radius requires an origin"},
        {R"(<ambientSpawn id="a" probability="1" effect="fx"/>)", kPlaceholder,
         "ambient effect reference does not identify both the effect asset and its emitter"},
        {R"(<ambientSpawn id="a" probability="1" ambientClass="sky"/>)", kPlaceholder, "unknown ambient class sky"},
        {R"(<maximumWindMps value="fast"/>)", kPath, "invalid maximumWindMps: fast"},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set{{kPath, "<TQWorldEnvironment>" + std::string(c.element) + "</TQWorldEnvironment>"}};
        expect_lowering_error(lower_through_hub(set, kPath), c.path, c.message, c.element);
    }
}

TEST(EnvironmentDefinitionTest, AnEntryAlreadyInTheFragmentKeepsItsSamplesAndAccumulatedLists) {
    const LoweringSourceSet set{{kPath, R"(<TQWorldEnvironment>
        <lightKeyframe time="9" illuminance="9"/>
        <fog><interpTimes t0="1"/><interpDists d0="2"/><interpColors c0="0 0 0"/></fog>
        <envmaps><map time="3"/></envmaps>
        <skirtModels s0="skirt"/>
      </TQWorldEnvironment>)"}};
    LoweredDefinitionFragment fragment;
    EnvironmentDefinition& existing = lowering_table_entry_for_document(fragment, key_id("arctic"));
    existing.light_keyframes = {LightKeyframe{}};
    existing.light_samples = {EnvironmentLightSample{}};
    existing.fog_keys = {FogKey{}};
    existing.environment_maps = {EnvironmentMapKey{}};
    existing.sky_layer_models = {SkyLayerModel{}};
    ASSERT_TRUE(lower_environment_definition(set.definition(kPath), fragment));
    ASSERT_EQ(fragment.environments.size(), 1U);
    const EnvironmentDefinition& entry = fragment.environments.front();
    EXPECT_EQ(entry.light_keyframes.size(), 1U);
    EXPECT_EQ(entry.light_keyframes.front().day_fraction, 9);
    EXPECT_EQ(entry.light_samples.size(), 1U);
    ASSERT_EQ(entry.fog_keys.size(), 2U);
    EXPECT_EQ(entry.fog_keys[1].time, 1.0F);
    ASSERT_EQ(entry.environment_maps.size(), 2U);
    EXPECT_EQ(entry.environment_maps[1].time, 3.0F);
    ASSERT_EQ(entry.sky_layer_models.size(), 2U);
    EXPECT_EQ(entry.sky_layer_models[1].kind, SkyLayerKind::Skirt);
}

TEST(EnvironmentDefinitionTest, EnvironmentAndLightsDocumentsOfOneKeyBecomeOneEntryOfTheSet) {
    const LoweringSourceSet set{
        {"env/arctic.xml", R"(<TQWorldEnvironment id="Arctic" maximumWindMps="4">
            <lightKeyframe time="1" illuminance="2"/></TQWorldEnvironment>)"},
        {"lights/arcticLights.xml",
         R"(<Lights><terrainLights><tods><noon t="12" ambient="1 1 1" shadow="0.5"/></tods></terrainLights></Lights>)"},
        {"env/other.xml", R"(<TQWorldEnvironment id="other" minimumWindMps="1"/>)"},
    };
    WorldDefinitionLoweringAccumulator merged;
    for (const std::string_view key : {"lights/arcticlights.xml", "arctic", "other"}) {
        auto fragment = lower_through_hub(set, key);
        ASSERT_TRUE(fragment) << key << ": " << fragment.error().display();
        ASSERT_TRUE(merge_lowered_definition_fragment(merged, std::move(*fragment)));
    }
    const auto& environments = merged.definition.environments;
    ASSERT_EQ(environments.size(), 2U);
    const EnvironmentDefinition& arctic = environments[0];
    EXPECT_EQ(arctic.id, key_id("arctic"));
    EXPECT_EQ(arctic.light_samples.size(), 1U);
    EXPECT_EQ(arctic.light_keyframes.size(), 1U);
    // The lights document names no fog and no wind; the environment's replace the empty ones.
    EXPECT_EQ(arctic.fog_id, key_id("arctic"));
    EXPECT_EQ(arctic.maximum_wind_mps, 4.0F);
    EXPECT_EQ(environments[1].minimum_wind_mps, 1.0F);
    ASSERT_TRUE(reject_duplicate_definition_ids(merged));
}

TEST(EnvironmentMergeTest, NamedValuesReplaceAndListsAppendAcrossFragments) {
    const DefinitionId key = key_id("arctic");
    auto fragment_with = [&](DefinitionId fog, DefinitionId weather, float minimum_wind, float maximum_wind,
                             std::uint16_t keyframe) {
        LoweredDefinitionFragment fragment;
        EnvironmentDefinition& entry = lowering_table_entry_for_document(fragment, key);
        entry.fog_id = fog;
        entry.initial_weather_id = weather;
        entry.minimum_wind_mps = minimum_wind;
        entry.maximum_wind_mps = maximum_wind;
        entry.light_keyframes = {LightKeyframe{0.0F, keyframe, {}, {}}};
        return fragment;
    };
    WorldDefinitionLoweringAccumulator merged;
    ASSERT_TRUE(merge_lowered_definition_fragment(merged, fragment_with(key_id("fog"), key_id("snow"), 2, 6, 1)));
    // Zero ids keep what the entry held; one written wind bound replaces both.
    ASSERT_TRUE(merge_lowered_definition_fragment(merged, fragment_with({}, {}, 0, 9, 2)));
    ASSERT_TRUE(merge_lowered_definition_fragment(merged, fragment_with({}, key_id("rain"), 0, 0, 3)));
    ASSERT_EQ(merged.definition.environments.size(), 1U);
    const EnvironmentDefinition& entry = merged.definition.environments.front();
    EXPECT_EQ(entry.fog_id, key_id("fog"));
    EXPECT_EQ(entry.initial_weather_id, key_id("rain"));
    EXPECT_EQ(entry.minimum_wind_mps, 0.0F);
    EXPECT_EQ(entry.maximum_wind_mps, 9.0F);
    std::vector<std::uint16_t> keyframes;
    for (const LightKeyframe& keyframe : entry.light_keyframes)
        keyframes.push_back(keyframe.day_fraction);
    EXPECT_EQ(keyframes, (std::vector<std::uint16_t>{1, 2, 3}));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
