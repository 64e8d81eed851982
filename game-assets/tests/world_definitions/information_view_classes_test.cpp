// The information panel class of a definition, from its declared types and the commerce flag of buildings.
#include "game-assets/world_definitions/lower/information_view_classes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace lowering_test {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;

TEST(InformationViewClasses, DeclaredTypesChooseTheClass) {
    struct Case {
        std::string_view inside;
        std::string_view class_name;
    };
    const Case cases[] = {
        {"<types><animal/><Guest/></types>", "Animal Info"},
        {"<types><animal/><AnimalCrate/></types>", "Crate Info"},
        {"<types><ObjectCrate/><AnimalCrate/></types>", "Crated entity Info"},
        {"<types><Staff/><Trainer/><Keeper/></types>", "Keeper Info"},
        {"<types><Staff/><Paleontologist/></types>", "Educator Info"},
        {"<types><Staff/><Worker/></types>", "MW Info"},
        {"<types><Staff/></types>", "Staff Info"},
        {"<types><building/><DinoRecoveryBuilding/></types>", "Building Info"},
        {"<types><DinoRecoveryBuilding/></types>", "Dino Recovery Building Info"},
        {"<types><building/><Water_Filter/></types>", "Tank Filter Info"},
        {"<types><building/></types><TQAIEntityDataShared b_CommerceBuilding=' Yes '/>", "Commerce Building Info"},
        {"<types><Trash_Container/></types>", "Trash Info"},
        {"<types><marineplant/></types>", "Plant Info"},
        {"<types><rock/></types>", "Rocks Info"},
        {"<types><something/></types>", "Scenery Info"},
        {"", "Scenery Info"},
    };
    for (const Case& c : cases) {
        LoweringSourceSet set(
            {{"entities/x.xml", "<TQTypedBinder id='x'>" + std::string(c.inside) + "</TQTypedBinder>"}});
        const auto id = resolve_information_view_class_name(set.definition("x"));
        ASSERT_TRUE(id) << c.inside << ": " << id.error().display();
        EXPECT_EQ(*id, stable_id_from_name(c.class_name)) << c.inside;
    }
}

TEST(InformationViewClasses, TheFirstEntityDataWithTheCommerceFlagDecides) {
    LoweringSourceSet set({
        {"entities/shopbase.xml",
         "<TQTypedBinder id='shopbase'><TQAIEntityDataShared b_CommerceBuilding='1'/>"
         "</TQTypedBinder>"},
        {"entities/shop.xml",
         "<TQTypedBinder id='shop'><types><building/><shopbase/></types>"
         "<TQAIEntityDataShared b_CommerceBuilding='0'/></TQTypedBinder>"},
        {"entities/stall.xml",
         "<TQTypedBinder id='stall'><types><building/><shopbase/></types>"
         "<TQAIEntityDataShared/></TQTypedBinder>"},
        {"entities/odd.xml",
         "<TQTypedBinder id='odd'><types><building/></types>"
         "<TQAIEntityDataShared b_CommerceBuilding='maybe'/></TQTypedBinder>"},
    });
    EXPECT_EQ(resolve_information_view_class_name(set.definition("shop")), stable_id_from_name("Building Info"));
    EXPECT_EQ(resolve_information_view_class_name(set.definition("stall")),
              stable_id_from_name("Commerce Building Info"));
    const auto odd = resolve_information_view_class_name(set.definition("odd"));
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "invalid child boolean maybe");
}

}  // namespace
}  // namespace lowering_test
