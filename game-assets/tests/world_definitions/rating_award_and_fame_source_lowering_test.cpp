// Rating definitions, awards and fame thresholds: input and condition elements (inherited from the nearest base),
// their words and child fields, typed fields with their defaults, and every error with its path form.
#include "game-assets/world_definitions/lower/rating_award_and_fame_source_lowering.hpp"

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

constexpr std::string_view kPlaceholder = "<world-definition-document>";
constexpr std::string_view kRatingPath = "ratings/zoo.xml";
constexpr std::string_view kAwardPath = "awards/clean.xml";
constexpr std::string_view kFamePath = "fame/three.xml";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_document(std::string_view path,
                                                                                     std::string xml) {
    const LoweringSourceSet set{{path, xml}};
    return lower_through_hub(set, path);
}

struct ErrorCase {
    std::string xml;
    std::string_view path;
    std::string_view message;
};

void expect_errors(std::string_view path, std::span<const ErrorCase> cases) {
    for (const ErrorCase& c : cases)
        expect_lowering_error(lower_document(path, c.xml), c.path, c.message, c.xml);
}

TEST(RatingDefinitionTest, InputsAreReadInOrderWithTheirDefaults) {
    const auto lowered = lower_document(kRatingPath, R"(<Rating min="10" max="900" smoothingTicks="30">
        <input kind="animalWelfare" weight="-3" max="100"/>
        <note kind="ignored"/>
        <ratingInput min="-5" maximum="5" weight="2">guestSatisfaction</ratingInput>
      </Rating>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    const RatingDefinition expected{
        key_id(kRatingPath),
        {{0, 100, -3, RatingInput::AnimalWelfare}, {-5, 5, 2, RatingInput::GuestSatisfaction}},
        30,
        10,
        900};
    EXPECT_EQ(lowered->rating_definitions, std::vector{expected});

    const auto bare = lower_document(kRatingPath, R"(<Rating max="1000"/>)");
    ASSERT_TRUE(bare) << bare.error().display();
    EXPECT_EQ(bare->rating_definitions, (std::vector<RatingDefinition>{{key_id(kRatingPath), {}, 0, 0, 1000}}));
}

TEST(RatingDefinitionTest, InputsComeFromTheNearestBaseWhenTheRootHasNone) {
    const LoweringSourceSet set{
        {"ratings/base.xml", R"(<Rating id="base" max="1"><input type="scenery" weight="1" max="2"/></Rating>)"},
        {kRatingPath, R"(<Rating id="derived" extends="base" max="5"/>)"},
    };
    const auto lowered = lower_through_hub(set, "derived");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(lowered->rating_definitions,
              (std::vector<RatingDefinition>{{key_id("derived"), {{0, 2, 1, RatingInput::Scenery}}, 0, 0, 5}}));
}

TEST(RatingDefinitionTest, BadInputsAndFieldsFail) {
    const ErrorCase cases[] = {
        {R"(<Rating max="1"><input weight="1" max="1">Guest Satisfaction</input></Rating>)", kPlaceholder,
         "unknown rating input guest satisfaction"},
        {R"(<Rating max="1"><input kind="finance" weight="1"/></Rating>)", kPlaceholder,
         "missing required child field maximum"},
        {R"(<Rating max="1"><input kind="finance" max="1"/></Rating>)", kPlaceholder,
         "missing required child field weight"},
        {R"(<Rating max="1"><input kind="finance" weight="40000" max="1"/></Rating>)", kPlaceholder,
         "invalid child field weight: 40000"},
        {R"(<Rating max="1"><input/></Rating>)", kPlaceholder, "missing required child field kind"},
        {R"(<Rating/>)", kRatingPath, "missing required typed field maximum"},
        {R"(<Rating min="x" max="1"/>)", kRatingPath, "invalid minimum: x"},
        {R"(<Rating max="1" smoothingTicks="-2"/>)", kRatingPath, "invalid smoothingTicks: -2"},
    };
    expect_errors(kRatingPath, cases);
}

TEST(AwardDefinitionTest, ConditionsComparisonsAndRewards) {
    const auto lowered = lower_document(kAwardPath, R"(<Award cashReward="500" unlocks="statue; fountain"
        nameToken="Award_Clean" descriptionKey="Award_Clean_Desc">
        <condition kind="cleanliness" operator="greaterThanOrEqual" value="80" durationTicks="100"/>
        <awardCondition type="finance" comparison="AtMost" threshold="-10"/>
        <condition kind="variety" comparison="equal" value="3"/>
      </Award>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    const AwardDefinition expected{key_id(kAwardPath),
                                   {{100, 80, RatingInput::Cleanliness, RatingComparison::AtLeast},
                                    {0, -10, RatingInput::Finance, RatingComparison::AtMost},
                                    {0, 3, RatingInput::Variety, RatingComparison::Equal}},
                                   {key_id("statue"), key_id("fountain")},
                                   key_id("award_clean"),
                                   key_id("award_clean_desc"),
                                   500};
    EXPECT_EQ(lowered->awards, std::vector{expected});

    const auto bare = lower_document(kAwardPath, "<Award/>");
    ASSERT_TRUE(bare) << bare.error().display();
    EXPECT_EQ(bare->awards, (std::vector<AwardDefinition>{{key_id(kAwardPath), {}, {}, {}, {}, 0}}));
}

TEST(AwardDefinitionTest, ABadConditionFailsTheAward) {
    const ErrorCase cases[] = {
        {R"(<Award><condition kind="variety" operator="more" value="1"/></Award>)", kPlaceholder,
         "unknown comparison more"},
        {R"(<Award><condition kind="variety" operator="atleast" value="1"/>
            <condition kind="variety" operator="atleast"/></Award>)",
         kPlaceholder, "missing required child field value"},
        {R"(<Award><condition kind="variety" value="1"/></Award>)", kPlaceholder,
         "missing required child field comparison"},
        {R"(<Award><condition kind="fun" operator="atleast" value="1"/></Award>)", kPlaceholder,
         "unknown rating input fun"},
        {R"(<Award><condition kind="variety" operator="equal" value="1" durationTicks="-1"/></Award>)", kPlaceholder,
         "invalid child field durationTicks: -1"},
        {R"(<Award rewardCents="lots"/>)", kAwardPath, "invalid rewardCents: lots"},
    };
    expect_errors(kAwardPath, cases);
}

TEST(FameThresholdTest, LevelRatingAndGuests) {
    const auto lowered = lower_document(kFamePath, R"(<FameThreshold halfStars="7" rating="60" unlocks="a b"/>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(lowered->fame_thresholds, (std::vector<FameThreshold>{{{key_id("a"), key_id("b")}, 0, 7, 60}}));

    const auto with_guests =
        lower_document(kFamePath, R"(<FameThreshold level="0" minimumRating="0" minimumGuests="4000000000"/>)");
    ASSERT_TRUE(with_guests) << with_guests.error().display();
    EXPECT_EQ(with_guests->fame_thresholds, (std::vector<FameThreshold>{{{}, 4'000'000'000U, 0, 0}}));
}

TEST(FameThresholdTest, MissingAndInvalidFieldsFail) {
    const ErrorCase cases[] = {
        {R"(<FameThreshold halfStars="7"/>)", kFamePath, "missing required typed field minimumRating"},
        {R"(<FameThreshold rating="7"/>)", kFamePath, "missing required typed field level"},
        {R"(<FameThreshold level="1" rating="2" guests="-1"/>)", kFamePath, "invalid minimumGuests: -1"},
    };
    expect_errors(kFamePath, cases);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
