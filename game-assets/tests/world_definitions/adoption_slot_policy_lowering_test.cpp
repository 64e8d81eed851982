// The adoption slot policy: base slots in the plain unsigned form, fame rows, and extra slots of installed
// expansions summed with saturation.
#include "game-assets/world_definitions/lower/adoption_slot_policy_lowering.hpp"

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

tl::expected<AdoptionSlotPolicy, WorldDefinitionLoweringError> lower_set(const SourceSet& set) {
    return lower_adoption_slot_policy(set.definition("slots"), set.definitions());
}

TEST(AdoptionSlotPolicyTest, SlotsFameRowsAndInstalledExpansions) {
    const SourceSet set({
        {"a/slots.xml",
         "<FAAdoptionSlotMgr id='slots' slots='+12'><fameSlots><entry fame='10' slots='1' locid='Adopt_1'/>"
         "<note fame='x'/><Entry fame='+20' slots='2'/></fameSlots><fameslots><entry/></fameslots>"
         "</FAAdoptionSlotMgr>"},
        {"x/e1.xml", "<FAExpansionInfo id='e1' extraAdoptionSlots='40000'/>"},
        {"x/e2.xml", "<FAExpansionInfo id='e2' installed=' TRUE ' extraAdoptionSlots='30000'/>"},
        {"x/e3.xml", "<FAExpansionInfo id='e3' installed='yes' extraAdoptionSlots='5'/>"},
        {"x/e4.xml", "<FAExpansionInfo id='e4' installed='' extraAdoptionSlots='5'/>"},
        {"x/e5.xml", "<FAExpansionInfo id='e5' installed='1' extraAdoptionSlots='-5'/>"},
        {"x/e6.xml", "<OtherInfo id='e6' extraAdoptionSlots='5'/>"},
    });
    const auto policy = lower_set(set);
    ASSERT_TRUE(policy) << policy.error().display();
    EXPECT_EQ(policy->slots, 12);
    EXPECT_EQ(policy->extra_slots, 65535);
    EXPECT_EQ(policy->fame_slots,
              (std::vector<AdoptionFameSlot>{{10, 1, stable_id_from_name("adopt_1")}, {20, 2, DefinitionId{}}}));

    const SourceSet plain({{"a/slots.xml", "<FAAdoptionSlotMgr id='slots' slots='3'/>"},
                           {"x/e1.xml", "<FAExpansionInfo id='e1' installed='1' extraAdoptionSlots='4'/>"}});
    const auto without_fame = lower_set(plain);
    ASSERT_TRUE(without_fame) << without_fame.error().display();
    EXPECT_EQ(*without_fame, (AdoptionSlotPolicy{{}, 3, 4}));
}

TEST(AdoptionSlotPolicyTest, InvalidSlotsAndFameRowsFail) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"slots=' 12'", "FAAdoptionSlotMgr has no valid slots"},
        {"slots='12.0'", "FAAdoptionSlotMgr has no valid slots"},
        {"slots='-3'", "FAAdoptionSlotMgr has no valid slots"},
        {"slots='70000'", "FAAdoptionSlotMgr has no valid slots"},
        {"slots='+'", "FAAdoptionSlotMgr has no valid slots"},
        {"", "FAAdoptionSlotMgr has no valid slots"},
        {"slots='1'><fameslots><entry slots='1'/></fameslots", "adoption fame slot has invalid fame"},
        {"slots='1'><fameslots><entry fame='1' slots='a'/></fameslots", "adoption fame slot has invalid slots"},
    };
    for (const auto& [attributes, message] : cases) {
        const std::string xml = fmt::format("<FAAdoptionSlotMgr id='slots' {}></FAAdoptionSlotMgr>", attributes);
        const SourceSet set({{"a/slots.xml", xml}});
        const auto policy = lower_set(set);
        ASSERT_FALSE(policy) << xml;
        const SourceDefinition& definition = set.definition("slots");
        EXPECT_EQ(policy.error().display(), fmt::format("a/slots.xml:{}..{}: {}", definition.element().span.start,
                                                        definition.element().span.end, message));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
