// A synthetic set of guest, staff-manager, adoption and expansion definitions lowered through the hub and merged
// into one checked world definition, without unsupported definitions or warnings.
#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_lowering_hub.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment_merge.hpp"
#include "testing/logging/log_capture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using lowering_test::LoweringSourceSet;

std::string guest_states() {
    std::string states;
    for (const char* need : {"hunger", "thirst", "dessert", "gift", "rest", "bathroom", "social", "amusement"})
        states += std::string("<TQAIStateVar Name='") + need + "' Value='10'/>";
    return states;
}

TEST(LivingDefinitionSetTest, LowersAndMergesWithoutWarnings) {
    const std::string base =
        "<TQTypedBinder id='guest_base' abstract='1'><types><guest/></types>"
        "<TQAIEntityDataShared s_Rarity='Common' f_PreferredAnimalViewFactor='1'/>"
        "<TQAIEntityDataInstance f_departurePoints='1'/>" +
        guest_states() +
        "<TQAINeedAdjusts hunger='0.1'/><FATransaction name='SetInitialCash' minCost='10' maxCost='20'/>"
        "<TQGCollisionTester radius='0.3'/><slow minAnimSpeed='1'/>"
        "<binder><TQNamedBinder binderName='bin'><instance><FAAIStaffRequestController attribName='f_Litter' "
        "thresholdValue='50'/></instance></TQNamedBinder></binder></TQTypedBinder>";
    const LoweringSourceSet set{
        {"guests/base.xml", base},
        {"guests/adult_m.xml",
         "<TQTypedBinder id='guest_adult_m_1'><types><guest/><guest_base/><Guest_Adult_M/></types>"
         "</TQTypedBinder>"},
        {"guests/vip.xml",
         "<guestDefinition id='vip' rarity='rare' f_PreferredAnimalViewFactor='2' "
         "initialDeparturePointsQ16='0' radius='30' moveSpeed='1' patienceTicks='10' "
         "memoryCapacity='4' memoryRetentionTicks='100'><need kind='hunger'/></guestDefinition>"},
        {"ai/staffmgr.xml", "<FAAIStaffMgr badEntityCleanupInterval='45'/>"},
        {"ai/adoption.xml", "<FAAdoptionSlotMgr slots='4'/>"},
        {"expansions/one.xml", "<FAExpansionInfo installed='1' extraAdoptionSlots='2'/>"},
    };
    ASSERT_TRUE(set.result()) << set.result().error().display();
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    static const ModelSceneTable kNoScenes;
    WorldDefinitionLoweringAccumulator merged;
    for (const SourceDefinition& definition : set.definitions()) {
        auto fragment =
            lower_source_definition(LoweringContext{definition, set.definitions(), nullptr, &kNoScenes, {}});
        ASSERT_TRUE(fragment) << definition.key << ": " << fragment.error().display();
        EXPECT_FALSE(fragment->unsupported_source.has_value())
            << definition.key << ": " << fragment->unsupported_source->message;
        ASSERT_TRUE(merge_lowered_definition_fragment(merged, std::move(*fragment)));
    }
    ASSERT_TRUE(reject_duplicate_definition_ids(merged));
    EXPECT_TRUE(logs.events().empty());

    const WorldDefinitionAsset& world = merged.definition;
    ASSERT_EQ(world.guests.size(), 2u);
    ASSERT_EQ(world.staff_request_controllers.size(), 2u);
    for (const auto& controller : world.staff_request_controllers)
        EXPECT_EQ(controller.binder_name, stable_id_from_name("bin"));
    ASSERT_TRUE(world.staff_manager.has_value());
    EXPECT_EQ(world.staff_manager->bad_entity_cleanup_interval, 45.0F);
    ASSERT_TRUE(world.animal_adoption_offer_configuration.has_value());
    EXPECT_EQ(world.animal_adoption_offer_configuration->slots, 4);
    EXPECT_EQ(world.animal_adoption_offer_configuration->extra_slots, 2);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
