// The encyclopedia entry a definition links to through its "s_Bestiary" hyperlink.
#include "game-assets/world_definitions/lower/bestiary_entry_links.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using kelvane_game_data::stable_id::StableId;

TEST(BestiaryEntryLinks, WellFormedLinksGiveTheEntryIdAndMalformedOnesFail) {
    struct Case {
        std::string_view link;
        bool valid;
    };
    const Case cases[] = {
        {"bestiary:Lion:entry", true},      {"BESTIARY: lion :ENTRY", true},
        {" bestiary :lion: entry", true},   {"bestiary:lion", false},
        {"bestiary:lion:entry:x", false},   {"bestiary::entry", false},
        {"bestiary: :entry", false},        {":lion:entry", false},
        {"encyclopedia:lion:entry", false}, {"", false},
    };
    for (const Case& c : cases) {
        const std::string xml =
            "<TQTypedBinder id='lion'><TQAIEntityDataShared s_Bestiary='" + std::string(c.link) + "'/></TQTypedBinder>";
        LoweringSourceSet set({{"entities/lion.xml", xml}});
        const auto link = lower_bestiary_entry_link(set.definition("lion"));
        if (c.valid) {
            ASSERT_TRUE(link) << c.link << ": " << link.error().display();
            EXPECT_EQ(*link, stable_id_from_source_key("lion")) << c.link;
        } else {
            ASSERT_FALSE(link) << c.link;
            EXPECT_EQ(link.error().message, "invalid authored s_Bestiary hyperlink " + std::string(c.link));
            EXPECT_EQ(link.error().path, "entities/lion.xml");
        }
    }
}

TEST(BestiaryEntryLinks, WhereTheLinkIsFound) {
    LoweringSourceSet set({
        {"entities/plain.xml", "<TQTypedBinder id='plain'><TQAIEntityDataShared/></TQTypedBinder>"},
        {"entities/both.xml",
         "<TQTypedBinder id='both' s_Bestiary='bestiary:root:entry'>"
         "<TQAIEntityDataShared s_Bestiary='bestiary:shared:entry'/></TQTypedBinder>"},
        {"entities/cat.xml", "<TQTypedBinder id='cat' s_Bestiary='bestiary:cat:entry'/>"},
        {"entities/kitten.xml", "<TQTypedBinder id='kitten' extends='cat'/>"},
        {"entities/typed.xml", "<TQTypedBinder id='typed'><types><cat/></types></TQTypedBinder>"},
        {"entities/feline.xml",
         "<TQTypedBinder id='feline'><TQAIEntityDataShared s_Bestiary='bestiary:feline:entry'/>"
         "</TQTypedBinder>"},
        {"entities/tiger.xml", "<TQTypedBinder id='tiger'><types><feline/></types></TQTypedBinder>"},
    });
    const auto link_of = [&](std::string_view key) {
        const auto link = lower_bestiary_entry_link(set.definition(key));
        EXPECT_TRUE(link) << key;
        return link.value_or(StableId{});
    };
    EXPECT_EQ(link_of("plain"), StableId{});
    EXPECT_EQ(link_of("both"), stable_id_from_source_key("shared"));
    EXPECT_EQ(link_of("kitten"), stable_id_from_source_key("cat"));
    EXPECT_EQ(link_of("tiger"), stable_id_from_source_key("feline"));
}

}  // namespace
}  // namespace lowering_test
