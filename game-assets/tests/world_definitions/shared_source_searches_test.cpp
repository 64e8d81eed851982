// The searches that several lowerings share: child name ids, attributes over several elements, token lists,
// concrete declaring definitions, replacement-set groups and quality tiers.
#include "game-assets/world_definitions/lower/shared_source_searches.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using SourceSet = lowering_test::LoweringSourceSet;
using parsed_source_fixture::child_element_pointers;
using parsed_source_fixture::parse;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;
using source_document::OrderedSourceNode;

TEST(ChildElementNameIdsTest, HashesEachChildNameInNormalKeyForm) {
    const OrderedSourceDocument document = parse("<TQGBiomeData>x<Savannah/><Savannah/><Desert_1/></TQGBiomeData>");
    EXPECT_EQ(child_element_name_ids(&document.root),
              (std::vector{stable_id_from_name("savannah"), stable_id_from_name("savannah"),
                           stable_id_from_name("desert_1")}));
    EXPECT_TRUE(child_element_name_ids(nullptr).empty());
    EXPECT_TRUE(child_element_name_ids(&document.root.children[1].as_element()[0]).empty());
}

TEST(FirstElementAttributeTest, TheFirstElementCarryingItWinsEvenWhenEmpty) {
    const OrderedSourceDocument document =
        parse("<g><TQActorComponent/><TQActorComponent actorFile=''/><TQActorComponent actorfile='guest.nif'/></g>");
    const auto elements = child_element_pointers(document.root);
    EXPECT_EQ(find_first_element_attribute(elements, "actorfile"), "");
    EXPECT_EQ(find_first_element_attribute(std::span(elements).subspan(2), "actorfile"), "guest.nif");
    EXPECT_EQ(find_first_element_attribute(elements, "minAnimSpeed"), std::nullopt);
}

TEST(TokenListChildTest, MatchesTheWholeNameLoosely) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<a>text<tqaitokenlist n='1'/><TQAITokenList n='2'/></a>", "1"},
        {"<a><TQAITokenListX n='1'/><TQAI_TokenList n='2'/></a>", "2"},
    };
    for (const auto& [text, expected] : cases) {
        const OrderedSourceDocument document = parse(text);
        const OrderedSourceElement* found = find_token_list_child(document.root.children);
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(found->attributes.at(0).value.view(), expected) << text;
    }
    EXPECT_EQ(find_token_list_child(parse("<a><TQAITokenListX/>TQAITokenList</a>").root.children), nullptr);
}

TEST(ConcreteDeclaringDefinitionTest, SkipsTheTypeItselfAndAbstractDefinitions) {
    const SourceSet set({
        {"a.xml", "<def id='staffbase'><types><staffbase/></types></def>"},
        {"b.xml", "<def id='b_abstract' abstract='TRUE'><types><staffbase/></types></def>"},
        {"c.xml", "<def id='c_other'><types><keeper/></types></def>"},
        {"d.xml", "<def id='d_yes' abstract=' yes '><types><StaffBase/></types></def>"},
        {"e.xml", "<def id='e_concrete'><types><staffbase/></types></def>"},
    });
    const auto found = find_concrete_definition_declaring_type(set.definitions(), "staffbase");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->key, "d_yes");
    EXPECT_EQ(find_concrete_definition_declaring_type(std::span(set.definitions()).subspan(3), "staffbase")->key,
              "e_concrete");
    EXPECT_FALSE(find_concrete_definition_declaring_type(set.definitions(), "vendor"));
    // The set's derived-definition index finds the same first definitions without scanning the set.
    const DerivedDefinitionIndex whole(set.definitions());
    const DerivedDefinitionIndex tail(std::span(set.definitions()).subspan(3));
    EXPECT_EQ(find_concrete_definition_declaring_type(whole, "Staff_Base")->key, "d_yes");
    EXPECT_EQ(find_concrete_definition_declaring_type(tail, "staffbase")->key, "e_concrete");
    EXPECT_FALSE(find_concrete_definition_declaring_type(whole, "vendor"));
    EXPECT_EQ(find_concrete_definition_declaring_type(whole, "keeper")->key, "c_other");
}

TEST(ReplacementSetGroupsTest, SetsWithoutGroupsContributeNothing) {
    const OrderedSourceDocument document = parse(
        "<look><replacementSet><item/></replacementSet>"
        "<replacementSet><group weight='2'/><Group/></replacementSet></look>");
    const auto groups = collect_replacement_set_groups(child_element_pointers(document.root));
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[0][0].weight, 2.0F);
    EXPECT_TRUE(collect_replacement_set_groups({}).empty());
}

// A stand-in entry reader: the "level" of every "dirtiness" child; a level "bad" is an error.
tl::expected<std::vector<std::string>, WorldDefinitionLoweringError> read_levels(
    std::span<const OrderedSourceNode> nodes) {
    std::vector<std::string> levels;
    for (const OrderedSourceElement& child : source_document::SourceChildElements(nodes)) {
        if (child.name.view() != "dirtiness")
            continue;
        const std::string level = child.attributes.at(0).value.str();
        if (level == "bad")
            return tl::unexpected(new_world_definition_document_error("bad level"));
        levels.push_back(level);
    }
    return levels;
}

TEST(QualityTierEntriesTest, ReadsUnlitLitAndOwnEntriesOfExactlyNamedTiers) {
    const OrderedSourceDocument document = parse(
        "<fog>"
        "<Low><dirtiness level='skipped'/></Low>"
        "<low><UNLIT><dirtiness level='u1'/></UNLIT><unlit><dirtiness level='second unlit'/></unlit>"
        "<dirtiness level='o1'/></low>"
        "<other/>"
        "<high><lit><dirtiness level='l1'/><dirtiness level='l2'/></lit></high>"
        "<medium/></fog>");
    const auto tiers = read_quality_tier_entries<std::string>(document.root.children, read_levels);
    ASSERT_TRUE(tiers) << tiers.error().display();
    using Tier = QualityTierEntries<std::string>;
    EXPECT_EQ(*tiers, (std::vector<Tier>{{QualityTier::Low, {"u1"}, {}, {"o1"}},
                                         {QualityTier::High, {}, {"l1", "l2"}, {}},
                                         {QualityTier::Medium, {}, {}, {}}}));
}

TEST(QualityTierEntriesTest, TheFirstReaderErrorEndsTheWalk) {
    const OrderedSourceDocument document =
        parse("<fog><low><lit><dirtiness level='bad'/></lit></low><high><dirtiness level='bad'/></high></fog>");
    const auto tiers = read_quality_tier_entries<std::string>(document.root.children, read_levels);
    ASSERT_FALSE(tiers);
    EXPECT_EQ(tiers.error().message, "bad level");
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
