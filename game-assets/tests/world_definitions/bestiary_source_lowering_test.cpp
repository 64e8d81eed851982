// Encyclopedia pages from help-entry trees and from authored bestiary entry definitions.
#include "game-assets/world_definitions/lower/bestiary_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::BestiaryEntryDefinition;
using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::stable_id_from_source_key;

OrderedSourceDocument parse(std::string_view path, std::string_view xml) {
    auto parsed = kelvane_game_assets::source_document::parse_source_document(
        path, std::as_bytes(std::span<const char>(xml.data(), xml.size())));
    EXPECT_TRUE(parsed.has_value()) << path;
    return parsed ? std::move(*parsed) : OrderedSourceDocument{};
}

tl::expected<std::vector<BestiaryEntryDefinition>, WorldDefinitionLoweringError> lower_help(
    std::initializer_list<std::string_view> xmls) {
    std::vector<OrderedSourceDocument> documents;
    for (std::string_view xml : xmls)
        documents.push_back(parse("ui/bestiary/entries/help" + std::to_string(documents.size()) + ".xml", xml));
    std::vector<const OrderedSourceDocument*> borrowed;
    for (const auto& document : documents)
        borrowed.push_back(&document);
    WorldDefinitionLoweringAccumulator definition;
    if (auto lowered = lower_help_entry_documents(borrowed, definition); !lowered)
        return tl::unexpected(lowered.error());
    return definition.definition.bestiary;
}

// Each page as "identity:order[children...]" for compact expectations.
std::vector<std::string> describe(const std::vector<BestiaryEntryDefinition>& pages,
                                  std::initializer_list<std::string_view> identities) {
    auto name_of = [&](const DefinitionId& id) {
        for (std::string_view identity : identities)
            if (stable_id_from_name(identity) == id)
                return std::string(identity);
        return std::string("?");
    };
    std::vector<std::string> described;
    for (const auto& page : pages) {
        std::string text = name_of(page.id) + ":" + std::to_string(page.order) + "[";
        for (const auto& child : page.related_ids)
            text += name_of(child) + " ";
        described.push_back(text + "]");
        EXPECT_EQ(page.subject_id, page.id);
        EXPECT_EQ(page.image_id, DefinitionId{});
    }
    return described;
}

TEST(HelpEntryLowering, TreesBecomePagesWithOrdinalsAndSortedChildren) {
    const auto pages =
        lower_help({"<Entries><TQHelpEntry entry='Animals' order='1'>"
                    "<TQHelpEntry entry='Lions' order='2'/><TQHelpEntry entry='Bears' order='1'/>"
                    "</TQHelpEntry></Entries>"});
    ASSERT_TRUE(pages) << pages.error().display();
    EXPECT_EQ(describe(*pages, {"animals", "lions", "bears"}),
              (std::vector<std::string>{"animals:0[bears lions ]", "bears:2[]", "lions:1[]"}));
    EXPECT_EQ((*pages)[0].title_key_id, stable_id_from_name("animals:entry"));
    EXPECT_EQ((*pages)[0].body_key_id, stable_id_from_name("animals:text"));
}

TEST(HelpEntryLowering, OrderKeysIdentitiesParentsAndDocuments) {
    struct Case {
        std::string name;
        std::vector<std::string_view> xmls;
        std::vector<std::string> expected;
    };
    const std::initializer_list<std::string_view> names = {"root", "a", "b", "c", "wild/cats"};
    const Case cases[] = {
        {"order keys compare as text; no order sorts by identity",
         {"<E><TQHelpEntry entry='root'><TQHelpEntry entry='c'/><TQHelpEntry entry='b' order='2'/>"
          "<TQHelpEntry entry='a' order='10'/></TQHelpEntry></E>"},
         {"a:3[]", "b:2[]", "c:1[]", "root:0[a b c ]"}},
        {"a later occurrence keeps the ordinal, replaces the order key and links under both parents",
         {"<E><TQHelpEntry entry='root'><TQHelpEntry entry='a' order='9'/><TQHelpEntry entry='b' order='5'/>"
          "</TQHelpEntry></E>",
          "<E><tqhelpentry entry='C'><TQHelpEntry entry='A' order='1'/><TQHelpEntry entry='a'/></tqhelpentry></E>"},
         {"a:1[]", "b:2[]", "c:3[a ]", "root:0[a b ]"}},
        {"a wrapper between entries keeps the parent link; a root entry is an entry",
         {"<TQHelpEntry entry='root'><TQHelpEntry entry='a'><group><TQHelpEntry entry='b'/></group>"
          "</TQHelpEntry></TQHelpEntry>"},
         {"a:1[b ]", "b:2[]", "root:0[a ]"}},
        {"identities take the normal key form",
         {"<E><TQHelpEntry entry=' Wild\\Cats '/><TQHelpEntry entry='wild/cats'/></E>"},
         {"wild/cats:0[]"}},
        {"documents without a help entry right under the root are skipped",
         {"<E><group><TQHelpEntry entry='a'/></group></E>", "<E><TQ_HelpEntry entry='b'/></E>"},
         {}},
    };
    for (const Case& test : cases) {
        std::vector<OrderedSourceDocument> documents;
        for (std::string_view xml : test.xmls)
            documents.push_back(parse("help.xml", xml));
        std::vector<const OrderedSourceDocument*> borrowed;
        for (const auto& document : documents)
            borrowed.push_back(&document);
        WorldDefinitionLoweringAccumulator definition;
        ASSERT_TRUE(lower_help_entry_documents(borrowed, definition)) << test.name;
        EXPECT_EQ(describe(definition.definition.bestiary, names), test.expected) << test.name;
    }
}

TEST(HelpEntryLowering, FailuresAppendNothing) {
    for (std::string_view xml : {"<E><TQHelpEntry entry='a'/><TQHelpEntry/></E>",
                                 "<E><TQHelpEntry entry='a'/><TQHelpEntry entry='  '/></E>"}) {
        const auto pages = lower_help({xml});
        ASSERT_FALSE(pages) << xml;
        EXPECT_EQ(pages.error().message, "TQHelpEntry has no non-empty entry identity");
        EXPECT_EQ(pages.error().path, "ui/bestiary/entries/help0.xml");
    }
}

TEST(HelpEntryLowering, TheIdentityPast65535Fails) {
    std::string xml = "<E>";
    for (int i = 0; i < 65536; ++i)
        xml += "<TQHelpEntry entry='e" + std::to_string(i) + "'/>";
    const auto pages = lower_help({xml + "</E>"});
    ASSERT_FALSE(pages);
    EXPECT_EQ(pages.error().message, "TQHelpEntry set exceeds u16 ordering");
    const auto fits = lower_help({xml.substr(0, xml.rfind("<TQHelpEntry")) + "</E>"});
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->size(), 65535u);
}

TEST(BestiaryEntryDefinitionLowering, TypedFieldsBecomeAPage) {
    LoweringSourceSet set({{"ui/bestiary/lion.xml",
                            "<bestiaryEntry id='Pages/Lion' related='lion,tiger;bear cub;' subject='Lion'"
                            " title='t_lion' bodyKey='b_lion' body='ignored' image='ui/lion.dds' order='7'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_bestiary_entry_definition(set.definition("pages/lion"), fragment));
    EXPECT_EQ(
        fragment.bestiary,
        (std::vector<BestiaryEntryDefinition>{{{stable_id_from_source_key("lion"), stable_id_from_source_key("tiger"),
                                                stable_id_from_source_key("bear"), stable_id_from_source_key("cub")},
                                               stable_id_from_source_key("pages/lion"),
                                               stable_id_from_source_key("lion"),
                                               stable_id_from_source_key("t_lion"),
                                               stable_id_from_source_key("b_lion"),
                                               stable_id_from_source_key("ui/lion.dds"),
                                               7}}));
}

TEST(BestiaryEntryDefinitionLowering, OnlyTheOrderCanFail) {
    for (const auto& [order, message] :
         {std::pair{"70000", "invalid order: 70000"}, std::pair{"1.5", "invalid order: 1.5"}}) {
        LoweringSourceSet set({{"p.xml", std::string("<bestiaryEntry id='p' order='") + order + "'/>"}});
        LoweredDefinitionFragment fragment;
        const auto lowered = lower_bestiary_entry_definition(set.definition("p"), fragment);
        ASSERT_FALSE(lowered);
        EXPECT_EQ(lowered.error().message, message);
        EXPECT_TRUE(fragment.bestiary.empty());
    }
    LoweringSourceSet bare({{"p.xml", "<bestiaryEntry id='p'/>"}});
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_bestiary_entry_definition(bare.definition("p"), fragment));
    EXPECT_EQ(fragment.bestiary[0].order, 0);
    EXPECT_TRUE(fragment.bestiary[0].related_ids.empty());
}

}  // namespace
}  // namespace lowering_test
