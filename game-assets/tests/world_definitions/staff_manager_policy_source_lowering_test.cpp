// The staff manager policy: tuning attributes by loose name with their defaults, the types staff care about, the
// staff token vocabulary, and the errors for anything the lowering does not know.
#include "game-assets/world_definitions/lower/staff_manager_policy_source_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using SourceSet = lowering_test::LoweringSourceSet;

tl::expected<StaffManagerPolicy, WorldDefinitionLoweringError> lower_xml(const std::string& xml) {
    const SourceSet set({{"ai/staffmgr.xml", xml}});
    return lower_staff_manager_policy(set.definition("ai/staffmgr.xml"));
}

// "AssetId([b0, ..., b15])" of the key's id.
std::string debug_id(std::string_view key) {
    std::string text = "AssetId([";
    const auto id = stable_id_from_name(key);
    for (std::size_t i = 0; i < id.bytes.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(id.bytes[i]);
    return text + "])";
}

TEST(StaffManagerPolicyTest, DefaultsAndLooselyNamedAttributes) {
    const auto defaults = lower_xml("<FAAIStaffMgr/>");
    ASSERT_TRUE(defaults) << defaults.error().display();
    StaffManagerPolicy expected;
    expected.definition_id = stable_id_from_name("ai/staffmgr.xml");
    EXPECT_EQ(*defaults, expected);

    const auto authored = lower_xml(
        "<FAAIStaffMgr LogRequests='whatever' log_assignments='1' jobsafedistance='1' "
        "job_safe_distance='7.5' STEALJOBTHRESHOLD='1000f' Bad_Entity_Cleanup_Interval='45' "
        "paleontologistSearchDelay='-2' timeCategoryDuration='+3' DisplacementX='0.25' displacement-y='-1'/>");
    ASSERT_TRUE(authored) << authored.error().display();
    expected.job_safe_distance = 7.5F;
    expected.steal_job_threshold = 1000.0F;
    expected.bad_entity_cleanup_interval = 45.0F;
    expected.paleontologist_search_delay = -2.0F;
    expected.time_category_duration = 3;
    expected.displacement_x = 0.25F;
    expected.displacement_y = -1.0F;
    EXPECT_EQ(*authored, expected);
}

TEST(StaffManagerPolicyTest, TypesAndTokensInDocumentOrder) {
    const auto policy = lower_xml(
        "<FAAIStaffMgr>"
        "<StaffTokens><Feed><TQAITokenList><TQAIToken Name=' Food ' GiveTo='  ' Payload='Meat' force='TRUE'/>"
        "<TQAIToken Force=' no '/></TQAITokenList></Feed></StaffTokens>"
        "<typesThatStaffCareAbout>note<Lion/><lion/></typesThatStaffCareAbout>"
        "<staff_tokens><Rake>text<TQAITokenList/></Rake><Clean><tqai_token_list><TQAIToken Force='yes'/>"
        "</tqai_token_list></Clean></staff_tokens>"
        "</FAAIStaffMgr>");
    ASSERT_TRUE(policy) << policy.error().display();
    EXPECT_EQ(policy->types_that_staff_care_about,
              (std::vector{stable_id_from_name("lion"), stable_id_from_name("lion")}));
    const std::vector<StaffTokenEntry> tokens = {
        {stable_id_from_name("food"), std::nullopt, stable_id_from_name("meat"), true, stable_id_from_name("feed")},
        {std::nullopt, std::nullopt, std::nullopt, false, stable_id_from_name("feed")},
        {std::nullopt, std::nullopt, std::nullopt, true, stable_id_from_name("clean")},
    };
    EXPECT_EQ(policy->tokens, tokens);
}

TEST(StaffManagerPolicyTest, FailuresBlameTheDefinition) {
    const std::string feed = debug_id("feed");
    const std::pair<std::string_view, std::string> cases[] = {
        {"TimeCategoryDuration='2.5'", "authored staff manager TimeCategoryDuration \"2.5\" is not an integer"},
        {"stealJobThreshold='abc'", "authored staff manager stealJobThreshold \"abc\" is not a finite number"},
        {"steal_job_threshold='inf'", "authored staff manager steal_job_threshold \"inf\" is not a finite number"},
        {"jobSafeDistance=''", "authored staff manager jobSafeDistance \"\" is not a finite number"},
        // Quotes, backslashes and control characters of the text are escaped.
        {"jobSafeDistance='a\"b\\c&#9;'",
         "authored staff manager jobSafeDistance \"a\\\"b\\\\c\\t\" is not a finite number"},
        {"staffCount='3'", "authored staff manager attribute staffCount is not supported"},
        {"><Keepers/", "authored staff manager child Keepers is not supported"},
        {"><StaffTokens><Feed/></StaffTokens", "authored staff token " + feed + " has no TQAITokenList child"},
        {"><StaffTokens><Feed><TQAITokenList/><TQAITokenList/></Feed></StaffTokens",
         "authored staff token " + feed + " declares more than one TQAITokenList child"},
        {"><StaffTokens><Feed><TokenList/></Feed></StaffTokens",
         "authored staff token " + feed + " child TokenList is not supported"},
        {"><StaffTokens><Feed><TQAITokenList><Token/></TQAITokenList></Feed></StaffTokens",
         "authored TQAITokenList child Token on staff token " + feed + " is not supported"},
        {"><StaffTokens><Feed><TQAITokenList><TQAIToken Amount='1'/></TQAITokenList></Feed></StaffTokens",
         "authored TQAIToken attribute Amount on staff token " + feed + " is not supported"},
        {"><StaffTokens><Feed><TQAITokenList><TQAIToken Force='2'/></TQAITokenList></Feed></StaffTokens",
         "authored TQAIToken Force 2 on staff token " + feed + " is not a boolean"},
    };
    for (const auto& [body, message] : cases) {
        const bool has_children = body.front() == '>';
        const std::string xml = has_children ? fmt::format("<FAAIStaffMgr{}></FAAIStaffMgr>", body)
                                             : fmt::format("<FAAIStaffMgr {}/>", body);
        const SourceSet set({{"ai/staffmgr.xml", xml}});
        const SourceDefinition& definition = set.definition("ai/staffmgr.xml");
        const auto policy = lower_staff_manager_policy(definition);
        ASSERT_FALSE(policy) << xml;
        EXPECT_EQ(policy.error().display(), fmt::format("ai/staffmgr.xml:{}..{}: {}", definition.element().span.start,
                                                        definition.element().span.end, message));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
