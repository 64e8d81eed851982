// Named binders with their caustics, decal and splash facts, and the slots of interaction containers.
#include "game-assets/world_definitions/lower/named_binders_and_interaction_containers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::InteractionSlotRecord;
using kelvane_game_assets::world_definitions::NamedBinderRecord;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;

tl::expected<NamedBinderLowering, WorldDefinitionLoweringError> binders_of(std::string_view inside) {
    LoweringSourceSet set(
        {{"entities/thing.xml", "<TQTypedBinder id='thing'>" + std::string(inside) + "</TQTypedBinder>"}});
    return lower_named_binders(set.definition("thing"));
}

tl::expected<std::vector<InteractionSlotRecord>, WorldDefinitionLoweringError> slots_of(std::string_view inside) {
    LoweringSourceSet set(
        {{"entities/thing.xml", "<TQTypedBinder id='thing'>" + std::string(inside) + "</TQTypedBinder>"}});
    return lower_object_binders_and_containers(set.definition("thing"));
}

TEST(NamedBinders, BindersOfOneNameMergeFirstValueWinning) {
    const auto lowered = binders_of(
        "<TQNamedBinder binderName='Body'><TQSharedPhysVars noCaustics='yes'/></TQNamedBinder>"
        "<TQNamedBinder binderName=' body '><TQSharedPhysVars noCaustics='no' splashScale='-2'/><x><TQDecalComponent/>"
        "</x></TQNamedBinder>"
        "<TQNamedBinder binderName='Arm'><TQNamedBinder binderName='Hand'><TQSharedPhysVars splashScale='3'/>"
        "</TQNamedBinder></TQNamedBinder>"
        "<TQNamedBinder binderName=' '/><TQNamedBinder/>");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(lowered->named_binders, (std::vector<NamedBinderRecord>{{stable_id_from_name("arm"), false, false},
                                                                      {stable_id_from_name("body"), true, true},
                                                                      {stable_id_from_name("hand"), false, false}}));
    EXPECT_EQ(lowered->main_splash_scale, std::nullopt);
}

TEST(NamedBinders, MainBinderAndImplicitMainBinder) {
    const auto authored = binders_of(
        "<TQNamedBinder binderName='MainObj'><TQSharedPhysVars splashScale='-2'/></TQNamedBinder>"
        "<TQSceneGraphComponent modelfile='a.nif'/><TQSharedPhysVars splashScale='9'/>");
    ASSERT_TRUE(authored) << authored.error().display();
    EXPECT_EQ(authored->named_binders,
              (std::vector<NamedBinderRecord>{{stable_id_from_name("mainobj"), false, false}}));
    EXPECT_EQ(authored->main_splash_scale, -2.0F);

    const auto implicit = binders_of(
        "<TQSceneGraphComponent modelfile='a.nif'/><w><TQSharedPhysVars splashScale='1.5'/></w>"
        "<TQSharedPhysVars splashScale='7'/>");
    ASSERT_TRUE(implicit) << implicit.error().display();
    EXPECT_EQ(implicit->named_binders,
              (std::vector<NamedBinderRecord>{{stable_id_from_name("mainobj"), false, false}}));
    EXPECT_EQ(implicit->main_splash_scale, 1.5F);

    const auto by_property = binders_of("<model value='things/a'/>");
    ASSERT_TRUE(by_property);
    EXPECT_EQ(by_property->named_binders.size(), 1u);

    const auto nothing = binders_of("<TQSharedPhysVars splashScale='7'/><model value=''/>");
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->named_binders.empty());
    EXPECT_EQ(nothing->main_splash_scale, std::nullopt);
}

TEST(NamedBinders, ImplicitBinderLooksAtDeclaredTypes) {
    LoweringSourceSet set(
        {{"entities/base.xml",
          "<TQTypedBinder id='rockbase'><TQTerrainDecalComponent/>"
          "<TQSharedPhysVars noCaustics='1'/></TQTypedBinder>"},
         {"entities/rock.xml", "<TQTypedBinder id='rock'><types><rockbase/></types></TQTypedBinder>"}});
    const auto lowered = lower_named_binders(set.definition("rock"));
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(lowered->named_binders, (std::vector<NamedBinderRecord>{{stable_id_from_name("mainobj"), true, true}}));
}

TEST(NamedBinders, Failures) {
    struct Case {
        std::string_view inside;
        std::string_view message;
        std::string_view path;
    };
    const Case cases[] = {
        {"<TQNamedBinder binderName='a'><TQSharedPhysVars splashScale='inf'/></TQNamedBinder>",
         "invalid physical binder splashScale", "entities/thing.xml"},
        {"<TQNamedBinder binderName='a'><TQSharedPhysVars splashScale='abc'/></TQNamedBinder>",
         "invalid physical binder splashScale", "entities/thing.xml"},
        {"<TQNamedBinder binderName='a'><TQSharedPhysVars noCaustics='On'/></TQNamedBinder>",
         "invalid child boolean on", "<world-definition-document>"},
        // Not finite once parsed, or no number at all.
        {"<TQNamedBinder binderName='a'><TQSharedPhysVars splashScale='NaN'/></TQNamedBinder>",
         "invalid physical binder splashScale", "entities/thing.xml"},
        {"<TQNamedBinder binderName='a'><TQSharedPhysVars splashScale='1e309'/></TQNamedBinder>",
         "invalid physical binder splashScale", "entities/thing.xml"},
        {"<TQNamedBinder binderName='a'><TQSharedPhysVars splashScale='-1e39'/></TQNamedBinder>",
         "invalid physical binder splashScale", "entities/thing.xml"},
        {"<TQSceneGraphComponent modelfile='a.nif'/><TQSharedPhysVars splashScale=''/>",
         "invalid physical binder splashScale", "entities/thing.xml"},
    };
    for (const Case& c : cases) {
        const auto lowered = binders_of(c.inside);
        ASSERT_FALSE(lowered) << c.inside;
        EXPECT_EQ(lowered.error().message, c.message);
        EXPECT_EQ(lowered.error().path, c.path);
    }
}

TEST(InteractionContainers, SlotsOfNamedThenPlainBinders) {
    const auto slots = slots_of(
        "<TQBinder><TQGEntityContainer><slots><TQGEntityContainerSlot/></slots></TQGEntityContainer></TQBinder>"
        "<TQNamedBinder binderName='Use_Kiosk'><TQGEntityContainer>"
        "<slots><TQGEntityContainerSlotLight capacity='-3' exclusiveID='Ex' ownContents='TRUE' enterBehSet='In'"
        " useBehSet='Use' exitBehSet='Out' targetNode=' node 1 '/><TQGEntityContainerSlot capacity='300'/></slots>"
        "<other><Junk/></other>"
        "<queue><TQGEntityContainerSlotHeavy hideContents='yes'/><TQGEntityContainerSlotHeavy/></queue>"
        "</TQGEntityContainer><TQGEntityContainer><slots><TQGEntityContainerSlot/></slots></TQGEntityContainer>"
        "</TQNamedBinder><TQNamedBinder binderName='empty'/>");
    ASSERT_TRUE(slots) << slots.error().display();
    ASSERT_EQ(slots->size(), 5u);
    const DefinitionId kiosk = stable_id_from_source_key("use_kiosk");
    const InteractionSlotRecord& first = (*slots)[0];
    EXPECT_EQ(first.binder_id, kiosk);
    EXPECT_EQ(first.capacity, 0);
    EXPECT_EQ(first.exclusive_id, stable_id_from_source_key("ex"));
    EXPECT_TRUE(first.own_contents);
    EXPECT_FALSE(first.hide_contents);
    EXPECT_EQ(first.enter_behavior_set_id, stable_id_from_source_key("in"));
    EXPECT_EQ(first.use_behavior_set_id, stable_id_from_source_key("use"));
    EXPECT_EQ(first.exit_behavior_set_id, stable_id_from_source_key("out"));
    EXPECT_EQ(first.target_node, "node 1");
    EXPECT_FALSE(first.queue);
    EXPECT_EQ((*slots)[1].capacity, 255);
    EXPECT_EQ((*slots)[1].exclusive_id, DefinitionId{});
    EXPECT_TRUE((*slots)[2].queue);
    EXPECT_TRUE((*slots)[2].hide_contents);
    EXPECT_EQ((*slots)[2].capacity, 1);
    EXPECT_TRUE((*slots)[3].queue);
    EXPECT_EQ((*slots)[4].binder_id, DefinitionId{});
}

TEST(InteractionContainers, CapacityAtTheEdgesOfItsRange) {
    const std::pair<std::string_view, int> cases[] = {
        {"-0", 0}, {"+5", 5}, {" 7 ", 7}, {"2147483647", 255}, {"-2147483648", 0}, {"255", 255}, {"256", 255}};
    for (const auto& [text, expected] : cases) {
        const auto slots = slots_of("<TQBinder><TQGEntityContainer><slots><TQGEntityContainerSlot capacity='" +
                                    std::string(text) + "'/></slots></TQGEntityContainer></TQBinder>");
        ASSERT_TRUE(slots) << text << ": " << slots.error().display();
        ASSERT_EQ(slots->size(), 1u);
        EXPECT_EQ(slots->at(0).capacity, expected) << text;
    }
}

TEST(InteractionContainers, Failures) {
    struct Case {
        std::string_view inside;
        std::string_view message;
    };
    const Case cases[] = {
        {"<TQNamedBinder><TQGEntityContainer/></TQNamedBinder>", "interaction container has no binderName"},
        {"<TQNamedBinder binderName='a'><TQGEntityContainer><slots><Seat/></slots></TQGEntityContainer>"
         "</TQNamedBinder>",
         "unmapped container slot Seat"},
        {"<TQBinder><TQGEntityContainer><queue><TQGEntityContainerSlot capacity='2.5'/></queue>"
         "</TQGEntityContainer></TQBinder>",
         "invalid interaction slot capacity"},
        {"<TQBinder><TQGEntityContainer><slots><TQGEntityContainerSlot ownContents='maybe'/></slots>"
         "</TQGEntityContainer></TQBinder>",
         "invalid child boolean maybe"},
    };
    for (const std::string_view capacity :
         {"nan", "1e309", "2147483648", "-2147483649", "99999999999999999999", "", "0x10"}) {
        const auto slots = slots_of("<TQBinder><TQGEntityContainer><slots><TQGEntityContainerSlot capacity='" +
                                    std::string(capacity) + "'/></slots></TQGEntityContainer></TQBinder>");
        ASSERT_FALSE(slots) << capacity;
        EXPECT_EQ(slots.error().message, "invalid interaction slot capacity");
    }
    for (const Case& c : cases) {
        const auto slots = slots_of(c.inside);
        ASSERT_FALSE(slots) << c.inside;
        EXPECT_EQ(slots.error().message, c.message);
    }
}

}  // namespace
}  // namespace lowering_test
