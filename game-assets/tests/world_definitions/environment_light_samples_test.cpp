// Light samples of lights documents: the legacy time table with terrain, object and water lights, the direct form
// with time-of-day samples and sun, side and back lights, document-level samples and their owner from the path.
#include "game-assets/world_definitions/lower/environment/environment_light_samples.hpp"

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

constexpr std::string_view kPath = "lights/arcticlights.xml";
constexpr std::string_view kPlaceholder = "<world-definition-document>";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_lights(std::string_view body,
                                                                                   std::string_view path = kPath) {
    const LoweringSourceSet set{{path, "<Lights>" + std::string(body) + "</Lights>"}};
    return lower_through_hub(set, path);
}

EnvironmentLightSample legacy(std::string_view name, std::string_view light, float time, std::uint8_t owner,
                              std::uint8_t water_quality = 0) {
    EnvironmentLightSample sample;
    sample.sample_id = key_id(name);
    sample.light_id = key_id(light);
    sample.time = time;
    sample.owner = owner;
    sample.water_quality = water_quality;
    return sample;
}

const std::vector<EnvironmentLightSample>& samples_of(const LoweredDefinitionFragment& fragment) {
    EXPECT_EQ(fragment.environments.size(), 1U);
    EXPECT_EQ(fragment.environments.front().id, key_id("arctic"));
    return fragment.environments.front().light_samples;
}

TEST(LegacyLightSamplesTest, AttributesTakeTheTimeOfTheirNumber) {
    const auto lowered = lower_lights(R"(<times t1="18" x="1" t0="6" T0="99"/>
        <terrLights l0="sunA" L1="moonA"/><objLights l1="obj"/>
        <waterLights><Medium l0="w"/><low l1="x"/></waterLights>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(samples_of(*lowered),
              (std::vector{legacy("l0", "sunA", 6, 0), legacy("L1", "moonA", 18, 0), legacy("l1", "obj", 18, 1),
                           legacy("l0", "w", 6, 2, 2), legacy("l1", "x", 18, 2, 1)}));
}

TEST(LegacyLightSamplesTest, WithoutATimeTableWaterLightsAreReadOnlyInTheDirectForm) {
    const auto lowered = lower_lights(R"(<waterLights><medium l0="w"/></waterLights>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_TRUE(samples_of(*lowered).empty());
}

TEST(LegacyLightSamplesTest, MalformedLegacyDocumentsFail) {
    struct Case {
        std::string_view body;
        std::string_view path;
        std::string_view message;
    };
    const Case cases[] = {
        {R"(<terrLights l0="a"/>)", kPath, "legacy light l0 has no matching time"},
        {R"(<times t0="1"/><objLights light0="a"/>)", kPath, "unsupported legacy light attribute light0"},
        {R"(<times t0="dawn"/>)", kPlaceholder, "invalid legacy light time dawn"},
        {R"(<times t0="1"/><waterLights><tods/></waterLights>)", kPath, "unsupported water-light quality tods"},
        {R"(<times t0="1"/><waterLights><high x0="a"/></waterLights>)", kPath,
         "unsupported legacy water-light attribute x0"},
        {R"(<times t0="1"/><waterLights><med l2="a"/></waterLights>)", kPath,
         "legacy water light l2 has no matching time"},
    };
    for (const Case& c : cases)
        expect_lowering_error(lower_lights(c.body), c.path, c.message, c.body);
}

TEST(DirectLightSamplesTest, LightsTakeTheTimeAndShadowOfTheirTimeOfDaySample) {
    const auto lowered = lower_lights(R"(<objectLights>
        <tods><dawn t="6" ambient="0.1 0.2 0.3" shadow="0.5"/><noon t="12" ambient="1 1 1" shadow="1"/></tods>
        <lights>
          <sunLight><Dawn diffuse="1 0.5 0" specular="0 0 0.25" direction="0 0 1" intensity="2"/></sunLight>
          <backLight><noon diffuse="1 1 1" specular="1 1 1" direction="0 1 0" intensity="1"/></backLight>
        </lights>
        <tods><ignored t="x"/></tods>
      </objectLights>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EnvironmentLightSample dawn;
    dawn.sample_id = key_id("dawn");
    dawn.time = 6;
    dawn.ambient = {0.1F, 0.2F, 0.3F};
    dawn.shadow = 0.5F;
    dawn.owner = 1;
    EnvironmentLightSample noon;
    noon.sample_id = key_id("noon");
    noon.time = 12;
    noon.ambient = {1, 1, 1};
    noon.shadow = 1;
    noon.owner = 1;
    EnvironmentLightSample sun;
    sun.sample_id = key_id("dawn");
    sun.time = 6;
    sun.diffuse = {1, 0.5F, 0};
    sun.specular = {0, 0, 0.25F};
    sun.direction = {0, 1, -0.0F};
    sun.intensity = 2;
    sun.shadow = 0.5F;
    sun.owner = 1;
    sun.light_kind = 1;
    EnvironmentLightSample back;
    back.sample_id = key_id("noon");
    back.time = 12;
    back.diffuse = {1, 1, 1};
    back.specular = {1, 1, 1};
    back.direction = {0, 0, -1};
    back.intensity = 1;
    back.shadow = 1;
    back.light_index = 1;
    back.owner = 1;
    back.light_kind = 3;
    EXPECT_EQ(samples_of(*lowered), (std::vector{dawn, noon, sun, back}));
}

TEST(DirectLightSamplesTest, OwnersFollowTheElementNames) {
    const auto lowered = lower_lights(R"(
        <cloudLights><tods><a t="1" ambient="0 0 0" shadow="0"/></tods></cloudLights>
        <terrainLights><tods><b t="2" ambient="0 0 0" shadow="0"/></tods></terrainLights>
        <waterLights><tods><c t="3" ambient="0 0 0" shadow="0"/></tods><low/></waterLights>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    std::vector<std::uint8_t> owners;
    for (const EnvironmentLightSample& sample : samples_of(*lowered))
        owners.push_back(sample.owner);
    EXPECT_EQ(owners, (std::vector<std::uint8_t>{0, 2, 3}));
}

TEST(DirectLightSamplesTest, MalformedDirectDocumentsFail) {
    const std::string tod = R"(<tods><dawn t="6" ambient="0 0 0" shadow="1"/></tods>)";
    const std::pair<std::string, std::string_view> cases[] = {
        {"<terrainLights>" + tod + R"(<lights><sunLight><Dusk/></sunLight></lights></terrainLights>)",
         "light sample Dusk has no matching time-of-day sample"},
        {"<terrainLights>" + tod + R"(<lights><moonLight/></lights></terrainLights>)",
         "unknown environment light kind moonlight"},
        {R"(<terrainLights><tods><dawn t="6" ambient="0 0 0"/></tods></terrainLights>)",
         "missing required child field shadow"},
        {R"(<terrainLights><tods><dawn t="6" ambient="0 0" shadow="1"/></tods></terrainLights>)",
         "invalid float triplet 0 0"},
        {"<terrainLights>" + tod +
             R"(<lights><sideLight><dawn diffuse="1 1 1" specular="1 1 1" direction="0 1"/></sideLight></lights>)"
             "</terrainLights>",
         "invalid float triplet 0 1"},
        {"<terrainLights>" + tod +
             R"(<lights><sideLight><dawn diffuse="1 1 1" specular="1 1 1" direction="0 0 1"/></sideLight></lights>)"
             "</terrainLights>",
         "missing required child field intensity"},
    };
    for (const auto& [body, message] : cases)
        expect_lowering_error(lower_lights(body), kPlaceholder, message, body);
}

TEST(DirectLightSamplesTest, DocumentLevelSamplesTakeTheirOwnerFromThePath) {
    const std::string_view body = R"(<tods><n t="1" ambient="0 0 0" shadow="0"/></tods>)";
    const auto objects = lower_lights(body, "lights/objects/night.xml");
    ASSERT_TRUE(objects) << objects.error().display();
    ASSERT_EQ(objects->environments.size(), 1U);
    EXPECT_EQ(objects->environments.front().id, key_id("night"));
    ASSERT_EQ(objects->environments.front().light_samples.size(), 1U);
    EXPECT_EQ(objects->environments.front().light_samples.front().owner, 1);
    expect_lowering_error(lower_lights(body, "lights/night.xml"), "lights/night.xml",
                          "direct light samples have no terrain/object/water/cloud path owner", "no owner");
}

TEST(LightOwnerTest, TheNearestFolderDecides) {
    const std::pair<std::string_view, std::optional<std::uint8_t>> cases[] = {
        {"a/Terrain/x.xml", 0},        {"objects/x.xml", 1},
        {"a/object/b/x.xml", 1},       {"water/clouds/x.xml", 3},
        {"clouds/water/x.xml", 2},     {"terrain.xml", std::nullopt},
        {"a/b/terrain", std::nullopt}, {"cloud/", 3},
    };
    for (const auto& [path, owner] : cases)
        EXPECT_EQ(light_owner_kind_from_path(path), owner) << path;
}

TEST(LightSamplesTest, TheRigKeyComesFromThePathAsWritten) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"lights/TundraLights.xml", "tundra"},
        // Only "lights" and "Lights" are suffixes; the path is not lower-cased first.
        {"lights/TundraLIGHTS.xml", "tundralights"},
    };
    for (const auto& [path, key] : cases) {
        const auto lowered = lower_lights("", path);
        ASSERT_TRUE(lowered) << path;
        ASSERT_EQ(lowered->environments.size(), 1U);
        EXPECT_EQ(lowered->environments.front().id, key_id(key)) << path;
    }
}

TEST(LightSamplesTest, SamplesFollowThoseAlreadyInTheEntry) {
    const LoweringSourceSet set{{kPath, R"(<Lights><times t0="1"/><terrLights l0="a"/></Lights>)"}};
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_environment_light_samples(set.definition(kPath), fragment));
    ASSERT_TRUE(lower_environment_light_samples(set.definition(kPath), fragment));
    ASSERT_EQ(fragment.environments.size(), 1U);
    EXPECT_EQ(fragment.environments.front().light_samples.size(), 2U);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
