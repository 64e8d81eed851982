// Unlocks, research documents and researchable entities: requirement words and payloads, whole-cent prices,
// unlock times, costs and fame requirements of entity data, and the catalogue entry a researchable entity needs.
#include "game-assets/world_definitions/lower/research_and_unlock_source_lowering.hpp"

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

constexpr std::string_view kUnlockPath = "unlocks/lion.xml";
constexpr std::string_view kResearchPath = "research/vets.xml";
constexpr std::string_view kLionPath = "entities/animals/lion.xml";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_document(std::string_view path,
                                                                                     std::string xml) {
    const LoweringSourceSet set{{path, xml}};
    return lower_through_hub(set, path);
}

UnlockRequirement requirement(UnlockRequirement::Kind kind, std::uint16_t fame = 0, DefinitionId id = {}) {
    return UnlockRequirement{kind, fame, id};
}

TEST(UnlockDefinitionTest, RequirementWordsChooseTheirPayload) {
    using K = UnlockRequirement::Kind;
    struct Case {
        std::string_view attributes;
        UnlockRequirement expected;
    };
    const Case cases[] = {
        {"", requirement(K::Always)},
        {R"(requirementType=" Fame " value="40")", requirement(K::Fame, 40)},
        {R"(requirement="fame" fame="7" value="9")", requirement(K::Fame, 7)},
        {R"(requirement="research")", requirement(K::Research)},
        {R"(requirement="Research" research="Vets")", requirement(K::Research, 0, key_id("vets"))},
        {R"(requirement="scenario" value="Desert")", requirement(K::Scenario, 0, key_id("desert"))},
        {R"(requirement="award" award="best")", requirement(K::Award, 0, key_id("best"))},
    };
    for (const Case& c : cases) {
        const auto lowered = lower_document(kUnlockPath, "<Unlock target='Lion' " + std::string(c.attributes) + "/>");
        ASSERT_TRUE(lowered) << c.attributes << ": " << lowered.error().display();
        EXPECT_EQ(lowered->unlocks, (std::vector<UnlockDefinition>{{key_id(kUnlockPath), key_id("lion"), c.expected}}))
            << c.attributes;
    }
    const auto untargeted = lower_document(kUnlockPath, "<Unlock/>");
    ASSERT_TRUE(untargeted);
    EXPECT_EQ(untargeted->unlocks.at(0).target, DefinitionId{});
}

TEST(UnlockDefinitionTest, UnknownWordsAndMissingFameFail) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(requirement="level")", "unknown unlock requirement level"},
        {R"(requirement="fame")", "missing required typed field fame"},
        {R"(requirement="fame" value="70000")", "invalid fame: 70000"},
    };
    for (const auto& [attributes, message] : cases)
        expect_lowering_error(lower_document(kUnlockPath, "<Unlock " + std::string(attributes) + "/>"), kUnlockPath,
                              message, attributes);
}

TEST(ResearchDefinitionTest, PricesAreWholeCentsAndTheDurationIsInTicks) {
    const auto lowered = lower_document(kResearchPath, R"(<Research cost="2500" durationTicks="600"
        prerequisites="basics, first-aid" unlocks="vet-office" displayName="Research_Vets"/>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    ResearchDefinition expected;
    expected.id = key_id(kResearchPath);
    expected.duration = ResearchDuration::ticks(600);
    expected.prerequisites = {key_id("basics"), key_id("first-aid")};
    expected.unlocks = {key_id("vet-office")};
    expected.name_id = key_id("research_vets");
    expected.cost_cents = 2500;
    EXPECT_EQ(lowered->research, std::vector{expected});

    const auto in_cents =
        lower_document(kResearchPath, R"(<Research costCents="-9000000000" cost="1" durationTicks="0"/>)");
    ASSERT_TRUE(in_cents) << in_cents.error().display();
    EXPECT_EQ(in_cents->research.at(0).cost_cents, -9'000'000'000);
}

TEST(ResearchDefinitionTest, MissingAndInvalidFieldsFail) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(durationTicks="1")", "missing required typed field costCents"},
        {R"(cost="12.5" durationTicks="1")", "invalid costCents: 12.5"},
        {R"(cost="1")", "missing required typed field durationTicks"},
        {R"(cost="1" durationTicks="-1")", "invalid durationTicks: -1"},
    };
    for (const auto& [attributes, message] : cases)
        expect_lowering_error(lower_document(kResearchPath, "<Research " + std::string(attributes) + "/>"),
                              kResearchPath, message, attributes);
}

// A catalogue entry offering the lion, written in the lion's own document, with the given entity data.
std::string lion_entry(std::string_view entity_data, std::string_view subject = kLionPath) {
    return "<CatalogueEntry subject='" + std::string(subject) +
           "' category='animals' nameKey='Lion_Name'><TQAIEntityDataShared " + std::string(entity_data) +
           "/></CatalogueEntry>";
}

TEST(ResearchableEntityTest, AResearchableEntityGetsItsResearchAndUnlock) {
    const auto lowered = lower_document(
        kLionPath,
        lion_entry(R"(b_Researchable="TRUE" f_researchUnlockTime="90" f_researchCost="1250.5" f_FameReq="3.5")"));
    ASSERT_TRUE(lowered) << lowered.error().display();
    const DefinitionId lion = key_id(kLionPath);
    EXPECT_EQ(lowered->research,
              (std::vector<ResearchDefinition>{
                  {lion, ResearchDuration::nanos(90'000'000'000), {}, {lion}, key_id("lion_name"), 125050, 3.5F}}));
    EXPECT_EQ(lowered->unlocks,
              (std::vector<UnlockDefinition>{{key_id("research/entities/animals/lion.xml"), lion,
                                              requirement(UnlockRequirement::Kind::Research, 0, lion)}}));

    const auto defaults = lower_document(kLionPath, lion_entry(R"(b_Researchable="1")"));
    ASSERT_TRUE(defaults) << defaults.error().display();
    ASSERT_EQ(defaults->research.size(), 1U);
    EXPECT_EQ(defaults->research[0].duration, ResearchDuration{});
    EXPECT_EQ(defaults->research[0].cost_cents, 0);
    EXPECT_EQ(defaults->research[0].fame_requirement, 0.0F);
}

TEST(ResearchableEntityTest, OnlyExactTrueWordsWithACatalogueEntryAreResearchable) {
    const std::string cases[] = {
        lion_entry(R"(b_Researchable=" true")"),
        lion_entry(R"(b_Researchable="yes")"),
        lion_entry(R"(b_Researchable="2")"),
        lion_entry(""),
        // The document's entry offers something else: nothing, and the bad numbers are never read.
        lion_entry(R"(b_Researchable="true" f_FameReq="-1")", "entities/animals/zebra.xml"),
    };
    for (const std::string& xml : cases) {
        const auto lowered = lower_document(kLionPath, xml);
        ASSERT_TRUE(lowered) << xml << ": " << lowered.error().display();
        EXPECT_TRUE(lowered->research.empty()) << xml;
        EXPECT_TRUE(lowered->unlocks.empty()) << xml;
    }
}

TEST(ResearchableEntityTest, BadEntityNumbersFailWithoutRecords) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(f_researchUnlockTime="-1")", "seconds value exceeds stored duration"},
        {R"(f_researchUnlockTime="soon")", "invalid f_researchUnlockTime: soon"},
        {R"(f_researchCost="30000000")", "money value exceeds stored cents"},
        {R"(f_FameReq="70000")", "invalid research fame requirement"},
        {R"(f_FameReq="-1")", "invalid research fame requirement"},
        {R"(f_FameReq="nan")", "invalid research fame requirement"},
    };
    for (const auto& [attributes, message] : cases)
        expect_lowering_error(lower_document(kLionPath, lion_entry("b_Researchable='true' " + std::string(attributes))),
                              kLionPath, message, attributes);
}

TEST(ResearchableEntityTest, TheFlagIsFoundOnADeclaredType) {
    const LoweringSourceSet set{
        {"entities/animals/bigcat.xml", R"(<e id="bigcat"><TQAIEntityDataShared b_Researchable="1"/></e>)"},
        {kLionPath,
         "<CatalogueEntry subject='entities/animals/lion.xml' category='animals'><types><bigcat/></types>"
         "</CatalogueEntry>"},
    };
    const auto lowered = lower_through_hub(set, kLionPath);
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(lowered->research.size(), 1U);
    EXPECT_EQ(lowered->unlocks.size(), 1U);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
