// Location entries and the person-name pools of the US English people-name documents.
#include "game-assets/world_definitions/lower/environment/location_and_person_name_lowering.hpp"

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

TEST(LocationEntryTest, NameKeyAndIconCandidates) {
    const LoweringSourceSet set{
        {"locations/entries.xml", R"(<Locations>
            <FALocationEntry id="africa" locid="LOC_AFRICA" nameKey="ignored" icon="ui/Africa.dds"/>
            <FALocationEntry id="asia" nameKey="LOC_ASIA" icon="  "/>
            <FALocationEntry id="nowhere"/>
            <FALocationEntry id="kenya" extends="africa"/>
          </Locations>)"},
    };
    const DefinitionId none{};
    const std::pair<std::string_view, LocationDefinition> cases[] = {
        {"africa", {key_id("africa"), key_id("loc_africa"), key_id("ui/africa.dds")}},
        // A blank icon still names one; a blank name key names none.
        {"asia", {key_id("asia"), key_id("loc_asia"), key_id("")}},
        {"nowhere", {key_id("nowhere"), none, none}},
        {"kenya", {key_id("kenya"), key_id("loc_africa"), key_id("ui/africa.dds")}},
    };
    for (const auto& [key, location] : cases) {
        const auto lowered = lower_through_hub(set, key);
        ASSERT_TRUE(lowered) << key << ": " << lowered.error().display();
        EXPECT_EQ(lowered->locations, std::vector{location}) << key;
    }
    const LoweringSourceSet blank{{"l.xml", R"(<FALocationEntry id="x" locid=" "/>)"}};
    EXPECT_EQ(lower_through_hub(blank, "x")->locations.front().name_key_id, none);
}

TEST(PersonNamePoolTest, PoolsOfTheUsEnglishDocument) {
    const LoweringSourceSet set{{"strings/1033/PeopleNames.xml", R"(<FA2Strings>
        <LocString _locID="GuestNames" delimiter="-">
          <First><name>Anna</name><other>x</other><name name="Ben">ignored</name></First>
          <Last><name name="Smith"/></Last><last><name>ignored</name></last>
        </LocString>
        <Other/>
        <LocString locID="StaffNames"><first><name>Cy</name></first><last><name>Doe</name></last></LocString>
      </FA2Strings>)"}};
    const auto lowered = lower_through_hub(set, "strings/1033/peoplenames.xml");
    ASSERT_TRUE(lowered) << lowered.error().display();
    PersonNamePool guests{"-", {"Anna", "Ben"}, {"Smith"}, key_id("guestnames"), key_id("1033"), key_id("guestnames")};
    PersonNamePool staff{" ", {"Cy"}, {"Doe"}, key_id("staffnames"), key_id("1033"), key_id("staffnames")};
    EXPECT_EQ(lowered->person_name_pools, (std::vector{guests, staff}));
}

TEST(PersonNamePoolTest, OtherLanguagesGiveNoPools) {
    const std::string_view pool =
        R"(<FA2Strings><LocString locID="a"><first><name>A</name></first><last/></LocString></FA2Strings>)";
    for (const std::string_view path : {"strings/1031/peoplenames.xml", "peoplenames.xml"}) {
        const LoweringSourceSet set{{path, pool}};
        const auto lowered = lower_through_hub(set, path);
        ASSERT_TRUE(lowered) << path;
        EXPECT_TRUE(lowered->person_name_pools.empty()) << path;
        EXPECT_FALSE(lowered->unsupported_source) << path;
    }
}

TEST(PersonNamePoolTest, PoolsWithoutCandidatesOrKeyFail) {
    constexpr std::string_view kPath = "strings/1033/peoplenames.xml";
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(<LocString locID="a"><first><other/></first><last><name>B</name></last></LocString>)",
         "person-name pool must contain first and last candidates"},
        {R"(<LocString locID="a"><first><name>A</name></first></LocString>)",
         "person-name pool must contain first and last candidates"},
        {R"(<LocString><first><name>A</name></first><last><name>B</name></last></LocString>)",
         "missing required child field _locID"},
        {R"(<LocString locID="a"><first><name/></first><last><name>B</name></last></LocString>)",
         "missing required child field name"},
    };
    for (const auto& [pool, message] : cases) {
        const LoweringSourceSet set{{kPath, "<FA2Strings>" + std::string(pool) + "</FA2Strings>"}};
        const auto lowered = lower_through_hub(set, kPath);
        const bool placeholder = message.starts_with("missing");
        expect_lowering_error(lowered, placeholder ? "<world-definition-document>" : kPath, message, pool);
    }
}

TEST(PersonNamePoolTest, RepeatedKeysGiveRecordsTheSetRejects) {
    const LoweringSourceSet set{{"s/1033/peoplenames.xml", R"(<FA2Strings>
        <LocString locID="a"><first><name>A</name></first><last><name>B</name></last></LocString>
        <LocString locID="A"><first><name>C</name></first><last><name>D</name></last></LocString>
      </FA2Strings>)"}};
    const auto lowered = lower_through_hub(set, "s/1033/peoplenames.xml");
    ASSERT_TRUE(lowered);
    ASSERT_EQ(lowered->person_name_pools.size(), 2U);
    EXPECT_EQ(lowered->person_name_pools[0].id, lowered->person_name_pools[1].id);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
