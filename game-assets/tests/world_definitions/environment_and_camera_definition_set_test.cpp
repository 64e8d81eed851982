// A complete synthetic set of environment, light, fog, weather, ambient, location, name and camera documents
// lowered definition by definition and merged as the driver does: nothing unsupported, ids unique, the
// environment's contributions combined under one key. The longest base chain an index accepts is followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/environment_lowering_test_support.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::key_id;
using lowering_test::lower_through_hub;
using lowering_test::LoweringSourceSet;

TEST(EnvironmentAndCameraSetTest, ACompleteSetLowersWithoutUnsupportedSources) {
    const LoweringSourceSet set{
        {"world/environments/arctic.xml", R"(<TQWorldEnvironment id="Arctic" initialWeather="snow">
            <skylayers><TQSkyLayer><models m0="sky/dome.nif"/></TQSkyLayer></skylayers>
            <skirtModels s0="skirt/ice.nif"/>
            <fog file="fog/arctic_fog.xml"/>
            <lightKeyframe time="0" illuminance="100"/>
            <weatherDefinition name="snow" minimumDurationTicks="100" maximumDurationTicks="200"/>
            <weatherTransition from="snow" to="clear" probability="5" transitionTicks="60"/>
            <ambientSpawn name="terns" prefabs="tern" class="air" probability="2"/>
          </TQWorldEnvironment>)"},
        {"lights/arcticLights.xml", R"(<Lights><objectLights>
            <tods><noon t="12" ambient="1 1 1" shadow="0.5"/></tods>
            <lights><sunLight><noon diffuse="1 1 1" specular="0 0 0" direction="0 0 1" intensity="1"/></sunLight>
            </lights></objectLights></Lights>)"},
        {"fog/arctic_fog.xml", R"(<Fog><medium><fogKeyframeArgs time="0" start="10" end="90" color="9 9 9"/></medium>
          </Fog>)"},
        {"weather/clear.xml", R"(<Weather environment="arctic" minimumWindMps="1" maximumWindMps="2"/>)"},
        {"ambient/seals.xml", R"(<AmbientSpawn probability="7" biomes="ice" ambientClass="water"/>)"},
        {"locations/entries.xml", R"(<FALocationEntry id="arctic_location" locid="LOC_ARCTIC" icon="ui/a.dds"/>)"},
        {"strings/1033/peoplenames.xml",
         R"(<FA2Strings><LocString locID="names"><first><name>A</name></first><last><name>B</name></last>
            </LocString></FA2Strings>)"},
        {"cameras/overhead.xml", R"(<TQPhysObj id="overhead_camera">
            <TQOverheadCameraComponent pitchRotate="1" lookAtHeight="1" minZoom="1" minMaxZoom="2" medMaxZoom="3"
              maxMaxZoom="4" currZoom="2" lookAtDist="0" parentingOffset="0" groundBufferZone="1" softFitDistance="1"
              softFitSpeed="1" subZeroZoomMultiplier="1"><frustum near="1" left="-1" right="1" up="1" down="-1"/>
            </TQOverheadCameraComponent>
            <TQOverheadCameraUDVComponent moveSpeed="1" turnSpeed="1" startAccel="1" stopAccel="1"/>
          </TQPhysObj>)"},
        {"cameras/walk.xml", R"(<TQPhysObj id="walk_camera"><TQFPSCameraComponent/></TQPhysObj>)"},
        {"cameras/tour.xml", R"(<CameraTuningDefinition id="tour_camera" projection="perspective" fov="1" near="1"
            far="2" offsetX="0" offsetY="0" offsetZ="0" minPitch="0" maxPitch="1" minYaw="0" maxYaw="1" minZoom="1"
            maxZoom="2" collisionRadiusCm="1" pitch="0" currZoom="1" moveSpeed="1" turnSpeed="1" zoomSpeed="1"
            startAccel="1" stopAccel="1" groundBufferZone="1" edgeScroll="0"/>)"},
    };
    ASSERT_TRUE(set.result()) << set.result().error().display();
    WorldDefinitionLoweringAccumulator merged;
    for (const SourceDefinition& definition : set.definitions()) {
        auto fragment = lower_through_hub(set, definition.key);
        ASSERT_TRUE(fragment) << definition.key << ": " << fragment.error().display();
        EXPECT_FALSE(fragment->unsupported_source) << definition.key << ": " << fragment->unsupported_source->message;
        ASSERT_TRUE(merge_lowered_definition_fragment(merged, std::move(*fragment)));
    }
    ASSERT_TRUE(reject_duplicate_definition_ids(merged));
    const WorldDefinitionAsset& world = merged.definition;
    EXPECT_EQ(world.cameras.size(), 3U);
    EXPECT_EQ(world.weather.size(), 2U);
    EXPECT_EQ(world.ambient_spawns.size(), 2U);
    EXPECT_EQ(world.locations.size(), 1U);
    EXPECT_EQ(world.person_name_pools.size(), 1U);
    ASSERT_EQ(world.environments.size(), 1U);
    const EnvironmentDefinition& arctic = world.environments.front();
    EXPECT_EQ(arctic.id, key_id("arctic"));
    EXPECT_EQ(arctic.fog_id, key_id("arctic"));
    EXPECT_EQ(arctic.initial_weather_id, key_id("snow"));
    EXPECT_EQ(arctic.sky_layer_models.size(), 2U);
    EXPECT_EQ(arctic.fog_keys.size(), 1U);
    EXPECT_EQ(arctic.light_samples.size(), 2U);
    EXPECT_EQ(arctic.weather_ids, std::vector{key_id("snow")});
    EXPECT_EQ(arctic.ambient_spawn_ids, std::vector{key_id("terns")});
}

// Inline weather and spawns written with an "id" are also indexed as definitions of their own, yet lowered once, with
// their environment, and a spawn's "class" stays its class of space. An environment document without an "id" meets
// its lights and fog under the key of its file stem.
TEST(EnvironmentAndCameraSetTest, InlineDefinitionsWithIdsLowerOnceAndAKeylessEnvironmentMeetsItsLights) {
    const LoweringSourceSet set{
        {"world/environments/Arctic.xml", R"(<TQWorldEnvironment initialWeather="snow">
            <weatherDefinition id="snow" minimumDurationTicks="100" maximumDurationTicks="200"/>
            <ambientSpawn id="terns" prefabs="tern" class="air" probability="2"/>
            <ambientSpawn id="seals" class="water" probability="3"/>
          </TQWorldEnvironment>)"},
        {"lights/arcticLights.xml", R"(<Lights><objectLights><tods><noon t="12" ambient="1 1 1" shadow="0.5"/></tods>
          </objectLights></Lights>)"},
        {"fog/arctic_fog.xml", R"(<Fog><medium><fogKeyframeArgs time="0" start="10" end="90" color="9 9 9"/></medium>
          </Fog>)"},
        {"weather/clear.xml", R"(<Weather environment="arctic"/>)"},
        {"ambient/gulls.xml", R"(<AmbientSpawn class="air" probability="4"/>)"},
    };
    ASSERT_TRUE(set.result()) << set.result().error().display();
    ASSERT_TRUE(find_source_document_by_path(set.index(), "snow"));
    WorldDefinitionLoweringAccumulator merged;
    for (const SourceDefinition& definition : set.definitions()) {
        auto fragment = lower_through_hub(set, definition.key);
        ASSERT_TRUE(fragment) << definition.key << ": " << fragment.error().display();
        EXPECT_FALSE(fragment->unsupported_source) << definition.key << ": " << fragment->unsupported_source->message;
        ASSERT_TRUE(merge_lowered_definition_fragment(merged, std::move(*fragment)));
    }
    const auto checked = reject_duplicate_definition_ids(merged);
    ASSERT_TRUE(checked) << checked.error().display();
    const WorldDefinitionAsset& world = merged.definition;
    EXPECT_EQ(world.weather.size(), 2U);
    ASSERT_EQ(world.ambient_spawns.size(), 3U);
    std::vector<AmbientClass> classes;
    for (const AmbientSpawnDefinition& spawn : world.ambient_spawns)
        classes.push_back(spawn.ambient_class);
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(classes, (std::vector{AmbientClass::Air, AmbientClass::Air, AmbientClass::Water}));
    ASSERT_EQ(world.environments.size(), 1U);
    const EnvironmentDefinition& arctic = world.environments.front();
    EXPECT_EQ(arctic.id, key_id("arctic"));
    EXPECT_EQ(arctic.light_samples.size(), 1U);
    EXPECT_EQ(arctic.fog_keys.size(), 1U);
    EXPECT_EQ(arctic.weather_ids, std::vector{key_id("snow")});
    EXPECT_EQ(arctic.ambient_spawn_ids, (std::vector{key_id("terns"), key_id("seals")}));
}

TEST(EnvironmentAndCameraSetTest, PropertiesAndElementsComeFromTheDeepestBaseAllowed) {
    constexpr std::size_t kDepth = kMaxSourceInheritanceDepth + 1;
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i + 1 < kDepth; ++i)
        files.emplace_back(
            "chain/" + std::to_string(i) + ".xml",
            "<Environment id=\"e" + std::to_string(i) + "\" extends=\"e" + std::to_string(i + 1) + "\"/>");
    files.emplace_back("chain/last.xml", "<Environment id=\"e" + std::to_string(kDepth - 1) +
                                             "\" maximumWindMps=\"3\"><fogKeyframe time=\"1\" start=\"2\" end=\"3\"/>"
                                             "<weatherDefinition id=\"w\"/></Environment>");
    const LoweringSourceSet set{files};
    ASSERT_TRUE(set.result()) << set.result().error().display();
    const auto lowered = lower_through_hub(set, "e0");
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->environments.size(), 1U);
    EXPECT_EQ(lowered->environments.front().maximum_wind_mps, 3.0F);
    EXPECT_EQ(lowered->environments.front().fog_keyframes.size(), 1U);
    EXPECT_EQ(lowered->environments.front().weather_ids, std::vector{key_id("w")});
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
