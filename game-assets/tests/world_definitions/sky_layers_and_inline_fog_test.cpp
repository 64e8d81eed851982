// Sky layers, skirt models, the fog reference and the inline fog programme of environment definitions, and the fog
// key an environment falls back to.
#include "game-assets/world_definitions/lower/environment/sky_layers_and_inline_fog.hpp"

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

constexpr std::string_view kEnvironmentPath = "env/arctic.xml";
constexpr SourceColor16 kWhite{65535, 65535, 65535};

const EnvironmentDefinition& only_environment(const LoweredDefinitionFragment& fragment) {
    EXPECT_EQ(fragment.environments.size(), 1U);
    return fragment.environments.front();
}

TEST(SkyLayersTest, LayersAreNumberedPerContainerWithTheirFlagsAndKinds) {
    const LoweringSourceSet set{
        {kEnvironmentPath, R"(<TQWorldEnvironment>
  <skylayers>
    <TQSkyLayer moveWithCamera="0" smoothUpdate="yes"><models m1="Sky/Clouds.nif" m0="sky/stars.nif"/></TQSkyLayer>
    <TQSkyLayer/>
    <FASunLayer sunPositionModel="sky/sunpath.nif" clearZBufferAfter="1">
      <sunModels m0="sky/sun.nif" m1="ignored"/>
      <interpTimes t0="0.25" t1="0.5"/>
      <interpNodes n1="noon" n0="dawn"/>
      <interpScales s0="1.5" s1="2"/>
      <interpColors c0="255 128 0" c1="255 255 255"/>
    </FASunLayer>
    <TQColorInterpolateSkyLayer useWorldLights="true" positionAtCenter="yes">
      <interpModels m0="a" m2="b"/><interpTimes t2="0.75" t0="0.1"/>
    </TQColorInterpolateSkyLayer>
  </skylayers>
  <skylayers file="Sky/Night.xml"/>
  <skirtModels s0="skirt/a.nif" s3="skirt/b.nif" other="1"/>
</TQWorldEnvironment>)"},
        {"sky/night.xml", R"(<SkyLayers><TQSkyLayer><models m5="x"/></TQSkyLayer></SkyLayers>)"},
    };
    const auto lowered = lower_through_hub(set, kEnvironmentPath);
    ASSERT_TRUE(lowered) << lowered.error().display();
    const DefinitionId none{};
    const std::uint8_t interpolated =
        kSkyLayerMoveWithCamera | kSkyLayerUseWorldLights | kSkyLayerPositionAtCenter | kSkyLayerColorInterpolated;
    const std::vector<SkyLayerModel> expected = {
        {key_id("Sky/Clouds.nif"), none, none, 0.0F, 1.0F, 0, 1, kWhite, kSkyLayerSmoothUpdate, SkyLayerKind::Model},
        {key_id("sky/stars.nif"), none, none, 0.0F, 1.0F, 0, 0, kWhite, kSkyLayerSmoothUpdate, SkyLayerKind::Model},
        {key_id("sky/sun.nif"),
         key_id("sky/sunpath.nif"),
         key_id("dawn"),
         0.25F,
         1.5F,
         2,
         0,
         {65535, 32896, 0},
         kSkyLayerMoveWithCamera | kSkyLayerClearZBufferAfter,
         SkyLayerKind::Sun},
        {key_id("sky/sun.nif"), key_id("sky/sunpath.nif"), key_id("noon"), 0.5F, 2.0F, 2, 0, kWhite,
         kSkyLayerMoveWithCamera | kSkyLayerClearZBufferAfter, SkyLayerKind::Sun},
        {key_id("a"), none, none, 0.1F, 1.0F, 3, 0, kWhite, interpolated, SkyLayerKind::Model},
        {key_id("b"), none, none, 0.75F, 1.0F, 3, 0, kWhite, interpolated, SkyLayerKind::Model},
        // The referenced sky-layer document starts again at layer 0.
        {key_id("x"), none, none, 0.0F, 1.0F, 0, 5, kWhite, kSkyLayerMoveWithCamera, SkyLayerKind::Model},
        {key_id("skirt/a.nif"), none, none, 0.0F, 1.0F, 0, 0, kWhite, 0, SkyLayerKind::Skirt},
        {key_id("skirt/b.nif"), none, none, 0.0F, 1.0F, 0, 3, kWhite, 0, SkyLayerKind::Skirt},
    };
    EXPECT_EQ(only_environment(*lowered).sky_layer_models, expected);
}

TEST(SkyLayersTest, MalformedLayersFailWithTheirMessages) {
    constexpr std::string_view kPlaceholder = "<world-definition-document>";
    const std::string_view sun_head = R"(<FASunLayer sunPositionModel="p"><sunModels m0="s"/>)";
    const std::string_view sun_series =
        R"(<interpTimes t0="1" t1="2"/><interpNodes n0="a" n1="b"/><interpScales s0="1" s1="1"/>)";
    struct Case {
        std::string layers;
        std::string_view path;
        std::string message;
    };
    const Case cases[] = {
        {R"(<skylayers file="Sky/Missing.xml"/>)", kEnvironmentPath,
         "environment sky-layer document is missing: Sky/Missing.xml"},
        {"<skylayers><SkyDome/></skylayers>", kEnvironmentPath, "unknown environment sky layer skydome"},
        {"<skylayers><FASunLayer/></skylayers>", kEnvironmentPath, "sun layer is missing its position model"},
        {R"(<skylayers><FASunLayer sunPositionModel="p"><sunModels model="x"/></FASunLayer></skylayers>)",
         kEnvironmentPath, "sun layer is missing its model"},
        {"<skylayers>" + std::string(sun_head) + "<interpTimes/></FASunLayer></skylayers>", kEnvironmentPath,
         "sun layer is missing nodes"},
        {"<skylayers>" + std::string(sun_head) + std::string(sun_series) +
             R"(<interpColors c0="1 2 3"/></FASunLayer></skylayers>)",
         kEnvironmentPath, "sun time 1 has no color"},
        {"<skylayers>" + std::string(sun_head) + R"(<interpTimes t0="noon"/><interpNodes n0="a"/>)" +
             R"(<interpScales s0="1"/><interpColors c0="1 2 3"/></FASunLayer></skylayers>)",
         kPlaceholder, "invalid sun time: noon"},
        {R"(<skylayers><TQColorInterpolateSkyLayer><interpModels/></TQColorInterpolateSkyLayer></skylayers>)",
         kEnvironmentPath, "interpolated sky layer is missing times"},
        {R"(<skylayers><TQColorInterpolateSkyLayer><interpModels m0="a" m1="b"/><interpTimes t0="1"/>)"
         "</TQColorInterpolateSkyLayer></skylayers>",
         kEnvironmentPath, "sky model 1 has no time"},
        {R"(<skylayers><TQSkyLayer moveWithCamera="maybe"/></skylayers>)", kPlaceholder, "invalid child boolean maybe"},
    };
    for (const Case& c : cases) {
        const std::string xml = "<TQWorldEnvironment>" + c.layers + "</TQWorldEnvironment>";
        const LoweringSourceSet set{{kEnvironmentPath, xml}};
        expect_lowering_error(lower_through_hub(set, kEnvironmentPath), c.path, c.message, c.layers);
    }
}

TEST(InlineFogTest, KeysStartAtZeroWithMediumQuality) {
    const LoweringSourceSet set{{kEnvironmentPath, R"(<TQWorldEnvironment><fog>
        <interpTimes t0="6" t1="18"/><interpDists d1="300" d0="100"/><interpColors c0="255 128 0" c1="0 0 0"/>
      </fog></TQWorldEnvironment>)"}};
    const auto lowered = lower_through_hub(set, kEnvironmentPath);
    ASSERT_TRUE(lowered) << lowered.error().display();
    const EnvironmentDefinition& environment = only_environment(*lowered);
    EXPECT_EQ(environment.fog_keys,
              (std::vector<FogKey>{{6.0F, 0.0F, 100.0F, {65535, 32896, 0}, 1}, {18.0F, 0.0F, 300.0F, {0, 0, 0}, 1}}));
    EXPECT_EQ(environment.fog_id, key_id("arctic"));
}

TEST(InlineFogTest, AFileAttributeIsOnlyAReferenceToTheFogDocument) {
    const LoweringSourceSet set{{kEnvironmentPath, R"(<TQWorldEnvironment>
        <fog><interpTimes/><interpDists/><interpColors/></fog><fog file="fog/Tundra_fog.xml"/><fog file="b.xml"/>
      </TQWorldEnvironment>)"}};
    const auto lowered = lower_through_hub(set, kEnvironmentPath);
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_TRUE(only_environment(*lowered).fog_keys.empty());
    EXPECT_EQ(only_environment(*lowered).fog_id, key_id("tundra"));
}

TEST(InlineFogTest, MalformedProgrammesFailWithTheirMessages) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(<fog file="f.xml"><interpTimes/></fog>)",
         "environment fog cannot be both an external reference and an inline programme"},
        {"<fog/>", "inline environment fog is missing times"},
        {"<fog><interpTimes/></fog>", "inline environment fog is missing distances"},
        {"<fog><interpTimes/><interpDists/></fog>", "inline environment fog is missing colors"},
        {R"(<fog><interpTimes t0="1"/><interpDists d1="2"/><interpColors c0="0 0 0"/></fog>)",
         "fog time 0 has no distance"},
        {R"(<fog><interpTimes t0="1"/><interpDists d0="2"/><interpColors c1="0 0 0"/></fog>)",
         "fog time 0 has no color"},
    };
    for (const auto& [fog, message] : cases) {
        const LoweringSourceSet set{
            {kEnvironmentPath, "<TQWorldEnvironment>" + std::string(fog) + "</TQWorldEnvironment>"}};
        expect_lowering_error(lower_through_hub(set, kEnvironmentPath), kEnvironmentPath, message, fog);
    }
    const LoweringSourceSet bad_colour{{kEnvironmentPath, R"(<TQWorldEnvironment><fog><interpTimes t0="1"/>
        <interpDists d0="2"/><interpColors c0="256 0 0"/></fog></TQWorldEnvironment>)"}};
    expect_lowering_error(lower_through_hub(bad_colour, kEnvironmentPath), "<world-definition-document>",
                          "RGB channel exceeds 255: 256", "colour");
}

TEST(IndexedAttributesTest, WalkInDocumentOrderAndTheFirstOfANumberWins) {
    const LoweringSourceSet set{{"k.xml", R"(<k m1="b" other="x" M0="a" model1="c" m="d"/>)"}};
    const source_document::OrderedSourceElement& element = set.document(0).root;
    std::span<const source_document::SourceAttribute> rest = element.attributes;
    std::string walked;
    while (const auto attribute = next_indexed_source_attribute(rest, "m"))
        walked += std::to_string(attribute->number) + "=" + std::string(attribute->value) + " ";
    EXPECT_EQ(walked, "1=b 0=a 1=c ");
    const IndexedSourceAttributes by_number(element, "m");
    EXPECT_EQ(by_number.find(1), "b");
    EXPECT_EQ(by_number.find(0), "a");
    EXPECT_EQ(by_number.find(2), std::nullopt);
}

TEST(FallbackFogKeyTest, FileStemWithoutQualitySuffixAndEnvironmentPrefix) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a/b/env1xyz_small.xml", "xyz"}, {"a/xyz_medium.xml", "xyz"},      {"a/noskirt.xml", "default"},
        {"a/env1.xml", "default"},        {"a/Env1Big_Small.XML", "big"},   {"xyz_small_medium", "xyz_small"},
        {"a/xyz_large.xml", "xyz_large"}, {"a/env1noskirt.xml", "default"},
    };
    for (const auto& [path, key] : cases)
        EXPECT_EQ(environment_fallback_fog_key(path), key_id(key)) << path;
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
