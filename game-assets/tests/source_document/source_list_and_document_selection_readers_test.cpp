#include "game-assets/source_document/source_list_and_document_selection_readers.hpp"

#include <gtest/gtest.h>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace {

using namespace kelvane_game_assets::source_document;
using kelvane_game_data::stable_id::stable_id_from_name;
using parsed_source_fixture::parse;

std::vector<StableId> list_ids(std::string_view text) {
    SourceListCursor cursor{text};
    std::vector<StableId> ids;
    while (auto id = next_source_list_stable_id(cursor))
        ids.push_back(*id);
    return ids;
}

TEST(SourceListStableIds, ItemsBetweenSeparatorsAreNormalisedKeys) {
    using Ids = std::vector<StableId>;
    const StableId a = stable_id_from_name("a"), b = stable_id_from_name("b"), c = stable_id_from_name("c");
    EXPECT_EQ(list_ids(",a,, b;\tc "), (Ids{a, b, c}));
    EXPECT_EQ(list_ids("A\r\n\fB,a"), (Ids{a, b, a}));
    EXPECT_EQ(list_ids(""), Ids{});
    EXPECT_EQ(list_ids(" ,;\t"), Ids{});
    EXPECT_EQ(list_ids("a\vb"), (Ids{stable_id_from_name("a\vb")}));
    EXPECT_EQ(list_ids("\\Items\\Rock;caf\u00E9"),
              (Ids{stable_id_from_name("items/rock"), stable_id_from_name("caf\u00E9")}));
}

TEST(CreateLists, EntriesCarryTheirObjectAndDestination) {
    using Kind = CreateListDestination::Kind;
    const auto document = parse(R"(<entry>
  <CreateList>
    <Bone destination=" KILL "/>
    text
    <Meat destination="Drop"/>
  </CreateList>
  <other><inner/></other>
  <createlist/>
  <createList>
    <Egg destination="fall"/>
    <Nest destination="\Zoo\Nests"/>
    <Twig/>
    <Leaf destination=""/>
  </createList>
  <outer><createlist><Deep/></createlist></outer>
</entry>)");
    const std::vector<CreateListEntry> expected = {
        {stable_id_from_name("bone"), {Kind::Kill, {}}},
        {stable_id_from_name("meat"), {Kind::Drop, {}}},
        {stable_id_from_name("egg"), {Kind::Fall, {}}},
        {stable_id_from_name("nest"), {Kind::Named, stable_id_from_name("zoo/nests")}},
        {stable_id_from_name("twig"), {Kind::Named, StableId{}}},
        {stable_id_from_name("leaf"), {Kind::Named, stable_id_from_name("")}},
    };
    CreateListCursor forward(document.root.children);
    std::vector<CreateListEntry> entries;
    while (auto entry = next_create_list_destination(forward))
        entries.push_back(*entry);
    EXPECT_EQ(entries, expected);
    EXPECT_NE(stable_id_from_name(""), StableId{});

    CreateListCursor backward(document.root.children);
    std::vector<CreateListEntry> reversed;
    while (auto entry = backward.next_back())
        reversed.push_back(*entry);
    EXPECT_EQ(reversed, std::vector<CreateListEntry>(expected.rbegin(), expected.rend()));

    // Taking from both ends meets in the middle without repeating an entry.
    CreateListCursor both(document.root.children);
    EXPECT_EQ(both.next(), expected[0]);
    EXPECT_EQ(both.next_back(), expected[5]);
    EXPECT_EQ(both.next_back(), expected[4]);
    EXPECT_EQ(both.next(), expected[1]);
    EXPECT_EQ(both.next(), expected[2]);
    EXPECT_EQ(both.next(), expected[3]);
    EXPECT_EQ(both.next(), std::nullopt);
    EXPECT_EQ(both.next_back(), std::nullopt);
}

TEST(PhotoModeDocuments, SelectionRulesKeepTheirOrder) {
    // Outside the folders the classifier knows, only the target key with a photo-mode element selects a document.
    std::vector<OrderedSourceDocument> documents = {
        parse("<entity><FAPhotoMode/></entity>", "animals/Lion.xml"),
        parse("<entity><a><b><faphotomode/></b></a></entity>", "animals/lion.xml"),
        parse("<FAPhotoMode/>", "Animals/Lion.XML"),
        parse("<entity/>", "animals/lion.xml"),
        parse("<entity><FAPhotoMode/></entity>", "animals/tiger.xml"),
        parse("<ui/>", "ui/layout.xml"),
    };
    const auto selected = [](const std::vector<OrderedSourceDocument>& from, std::string target) {
        PhotoModeDocumentCursor cursor{from, std::move(target)};
        std::vector<std::string> paths;
        while (auto document = next_photo_mode_source_document(cursor))
            paths.push_back(document->path);
        return paths;
    };
    EXPECT_EQ(selected(documents, "animals/lion.xml"),
              (std::vector<std::string>{"animals/Lion.xml", "animals/lion.xml", "Animals/Lion.XML"}));

    // Whatever the key: entity definitions, world settings, managers, binders and expansion information.
    const std::vector<OrderedSourceDocument> classified = {
        parse("<entity/>", "entities/tiger.xml"),
        parse("<TQPhysObj/>", "objects/rock.xml"),
        parse("<tqphysobj/>", "entities/rock.xml"),
        parse("<water/>", "world/water.xml"),
        parse("<fog/>", "world/fog.xml"),
        parse("<fog/>", "world/terrain/fog.xml"),
        parse("<faphotomanager/>", "managers/photo.xml"),
        parse("<FAEconomyMgr/>", "managers/economy.xml"),
        parse("<binder/>", "a/b.xml"),
        parse("<anything/>", "xpinfo/x.xml"),
        parse("<UILayout/>", "lang/layout.xml"),
        parse("<TQSoundMgr/>", "config/sound.xml"),
        parse("<anything/>", "a/c.xml"),
    };
    EXPECT_EQ(selected(classified, "animals/lion.xml"),
              (std::vector<std::string>{"entities/tiger.xml", "objects/rock.xml", "entities/rock.xml",
                                        "world/water.xml", "world/fog.xml", "managers/photo.xml",
                                        "managers/economy.xml", "a/b.xml", "xpinfo/x.xml"}));

    std::vector<OrderedSourceDocument> locations = {parse("<locs/>", "locations/zoo1/initiallocs.xml"),
                                                    parse("<locs/>", "locations/zoo1/other.xml")};
    PhotoModeDocumentCursor cursor{locations, "locations/zoo1/initiallocs.xml"};
    const auto first = next_photo_mode_source_document(cursor);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, locations[0]);
    EXPECT_FALSE(next_photo_mode_source_document(cursor));
}

TEST(CloneSourceElement, CopiesEverythingAndSharesLongTexts) {
    const std::string long_name(40, 'n');
    const std::string long_value(64, 'v');
    const auto document = parse("<root><" + long_name + " a=\"" + long_value + "\">text<!-- c --><?pi x?><k/></" +
                                long_name + "></root>");
    const OrderedSourceElement& original = *document.root.child_elements().begin();
    const OrderedSourceElement copy = clone_source_element(original);
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.span, original.span);
    ASSERT_TRUE(original.name.is_shared());
    EXPECT_EQ(copy.name.data(), original.name.data());
    EXPECT_EQ(copy.attributes[0].value.data(), original.attributes[0].value.data());
    ASSERT_EQ(copy.children.size(), 4u);
    EXPECT_EQ(copy.children[1].kind(), OrderedSourceNode::Kind::Comment);
    EXPECT_EQ(copy.children[2].kind(), OrderedSourceNode::Kind::ProcessingInstruction);
}

}  // namespace
