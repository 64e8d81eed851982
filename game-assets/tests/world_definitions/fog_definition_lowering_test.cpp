// Fog documents: keys of each quality added to the environment entry of the document's light-rig key.
#include "game-assets/world_definitions/lower/environment/fog_definition_lowering.hpp"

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

constexpr std::string_view kPath = "fog/arctic_fog.xml";

TEST(FogDefinitionTest, KeysInQualityOrderThenDocumentOrder) {
    const LoweringSourceSet set{{kPath, R"(<Fog>
        <high><fogKeyframeArgs time="1" start="2" end="3" color="255 0 0"/></high>
        <low><FogKeyframeArgs time="4" start="5" end="6" color="0 0 0"/><other time="x"/>
             <fogKeyframeArgs time="7" start="8" end="9" color="0 1 0"/></low>
        <Medium><fogKeyframeArgs time="10" start="11" end="12"> 1 2 3 </fogKeyframeArgs></Medium>
      </Fog>)"}};
    const auto lowered = lower_through_hub(set, kPath);
    ASSERT_TRUE(lowered) << lowered.error().display();
    ASSERT_EQ(lowered->environments.size(), 1U);
    EXPECT_EQ(lowered->environments.front().id, key_id("arctic"));
    EXPECT_EQ(lowered->environments.front().fog_keys, (std::vector<FogKey>{{4, 5, 6, {0, 0, 0}, 0},
                                                                           {7, 8, 9, {0, 257, 0}, 0},
                                                                           {10, 11, 12, {257, 514, 771}, 1},
                                                                           {1, 2, 3, {65535, 0, 0}, 2}}));
}

TEST(FogDefinitionTest, MissingOrInvalidFieldsFail) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(<low><fogKeyframeArgs start="1" end="2" color="0 0 0"/></low>)", "missing required child field time"},
        {R"(<low><fogKeyframeArgs time="1" start="near" end="2" color="0 0 0"/></low>)",
         "invalid child field start: near"},
        {R"(<high><fogKeyframeArgs time="1" start="1" end="2"/></high>)", "missing required child field color"},
        {R"(<high><fogKeyframeArgs time="1" start="1" end="2" color="300 0 0"/></high>)",
         "RGB channel exceeds 255: 300"},
    };
    for (const auto& [tiers, message] : cases) {
        const LoweringSourceSet set{{kPath, "<Fog>" + std::string(tiers) + "</Fog>"}};
        expect_lowering_error(lower_through_hub(set, kPath), "<world-definition-document>", message, tiers);
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
