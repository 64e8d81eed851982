#include "game-assets/world_definitions/lower/source_search_predicates.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "testing/files/temp_dir.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using model_source::tq_animation_source_parsing::TqNodeTrack;
using model_source::tq_animation_source_parsing::TqTrackProperty;
using source_document::OrderedSourceElement;

OrderedSourceElement root_of(const std::string& xml) {
    auto parsed =
        source_document::parse_source_document("p.xml", std::as_bytes(std::span<const char>(xml.data(), xml.size())));
    EXPECT_TRUE(parsed.has_value()) << xml;
    return parsed ? parsed->root : OrderedSourceElement{};
}

TEST(StableIdsFromWhitespaceList, SplitsAtUnicodeWhiteSpaceKeepingCaseAndOrder) {
    const StableId a = stable_id_from_name("A");
    const StableId lower_a = stable_id_from_name("a");
    const StableId bone = stable_id_from_name("bone");
    struct Case {
        std::string text;
        std::vector<StableId> ids;
    };
    const std::vector<Case> cases = {
        {"A  bone", {a, bone}},
        {" bone", {bone}},
        {"A a", {a, lower_a}},
        {"bone\tA\nbone", {bone, a, bone}},
        {"A\u00A0bone\u2028a\u3000", {a, bone, lower_a}},
        {"\u3000\u3000", {}},
        {"", {}},
        // A lone continuation byte is no white space: it stays inside its word.
        {"bo\x80ne", {stable_id_from_name("bo\x80ne")}},
    };
    EXPECT_NE(a, lower_a);
    for (const Case& c : cases)
        EXPECT_EQ(stable_ids_from_whitespace_list(c.text), c.ids) << c.text;
}

TEST(SourceChildSearches, FindTheFirstChildByItsComparisonRule) {
    using Find = const OrderedSourceElement* (*)(SourceNodeList);
    struct Case {
        const char* label;
        Find find;
        std::string xml;
        std::optional<std::string> found_id;
    };
    const std::vector<Case> cases = {
        {"tods lowered", find_tods_child_element, R"(<r>text<TODs id="1"/><tods id="2"/></r>)", "1"},
        {"tods not loose", find_tods_child_element, R"(<r><to_ds id="1"/></r>)", std::nullopt},
        {"tods not below", find_tods_child_element, R"(<r><x><tods id="1"/></x></r>)", std::nullopt},
        {"mod", find_mod_child_element, R"(<r><model id="1"/><MOD id="2"/></r>)", "2"},
        {"gestures plain", find_gestures_child_element, R"(<r><gestures id="1"/></r>)", "1"},
        {"gestures loose", find_gestures_child_element, R"(<r><x/><Ges_tures id="1"/><Gestures id="2"/></r>)", "1"},
        {"gestures differs", find_gestures_child_element, R"(<r><Gesture id="1"/></r>)", std::nullopt},
        {"rail camera deep", find_rail_camera_element, R"(<r><a><b><FARAILCAM id="1"/></b></a><FARailCam id="2"/></r>)",
         "1"},
        {"rail camera parent first", find_rail_camera_element,
         R"(<r><farailcam id="1"><FARailCam id="2"/></farailcam></r>)", "1"},
        {"rail camera not loose", find_rail_camera_element, R"(<r><FA_RailCam id="1"/></r>)", std::nullopt},
    };
    for (const Case& c : cases) {
        const OrderedSourceElement root = root_of(c.xml);
        const OrderedSourceElement* found = c.find(root.children);
        ASSERT_EQ(found != nullptr, c.found_id.has_value()) << c.label;
        if (found) {
            EXPECT_EQ(found->attribute("id")->view(), *c.found_id) << c.label;
        }
    }
}

TEST(SourceSubtreePredicates, AnswerForTheNodesAndEverythingBelow) {
    using Predicate = bool (*)(SourceNodeList);
    struct Case {
        const char* label;
        Predicate predicate;
        std::string xml;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"viewing area deep", source_subtree_has_viewing_area, "<r><a><b><viewingarea/></b></a></r>", true},
        {"viewing area not loose", source_subtree_has_viewing_area, "<r><Viewing_Area/></r>", false},
        {"viewing area root only", source_subtree_has_viewing_area, "<ViewingArea><a/></ViewingArea>", false},
        {"placement event lower case", source_subtree_has_set_placement_object_event,
         R"(<r><Event MSG="fa_setplacementobject"/></r>)", true},
        {"placement event later attribute", source_subtree_has_set_placement_object_event,
         R"(<r><a><event msg="other" Msg="FA_SETPLACEMENTOBJECT"/></a></r>)", true},
        {"placement event wrong element", source_subtree_has_set_placement_object_event,
         R"(<r><events msg="FA_SETPLACEMENTOBJECT"/></r>)", false},
        {"placement event wrong attribute", source_subtree_has_set_placement_object_event,
         R"(<r><event message="FA_SETPLACEMENTOBJECT"/></r>)", false},
        {"placement event padded value", source_subtree_has_set_placement_object_event,
         R"(<r><event msg=" FA_SETPLACEMENTOBJECT"/></r>)", false},
        {"populated by attribute", has_populated_child_element, R"(<r><a/><b x="1"/></r>)", true},
        {"populated by child", has_populated_child_element, "<r><a><b/></a></r>", true},
        {"text only is empty", has_populated_child_element, "<r><a>text</a></r>", false},
        {"grandchild not counted", has_populated_child_element, "<r><a><b x=\"1\"/></a></r>", true},
        {"no children", has_populated_child_element, "<r>text</r>", false},
    };
    for (const Case& c : cases) {
        const OrderedSourceElement root = root_of(c.xml);
        EXPECT_EQ(c.predicate(root.children), c.expected) << c.label;
    }
}

TEST(FindNumberedAttribute, TakesTheFirstAttributeWithALetterAndANumber) {
    struct Case {
        std::string xml;
        std::string letters;
        std::optional<std::uint16_t> number;
        std::string value;
    };
    const std::vector<Case> cases = {
        {R"(<r file="x" M2="b" m1="a"/>)", "m", 2, "b"},
        {R"(<r mx="x" M07="a"/>)", "m", 7, "a"},
        {R"(<r m="x" m65536="y" t3="z"/>)", "m", std::nullopt, ""},
        {R"(<r t3="z" m4="w"/>)", "mt", 3, "z"},
        {R"(<r/>)", "m", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const OrderedSourceElement root = root_of(c.xml);
        const auto found = find_numbered_attribute(root.attributes, c.letters);
        ASSERT_EQ(found.has_value(), c.number.has_value()) << c.xml;
        if (found) {
            EXPECT_EQ(found->number, *c.number) << c.xml;
            EXPECT_EQ(found->value, c.value) << c.xml;
        }
    }
}

TEST(TokenListFlags, MatchTokensBetweenAsciiWhiteSpace) {
    struct Case {
        std::string text;
        bool water;
        bool loop;
    };
    const std::vector<Case> cases = {
        {"Water", true, false},
        {"water=1", true, false},
        {"x WATER=deep", true, false},
        {"waterfall", false, false},
        {"w=water", false, false},
        {"=water", false, false},
        {"-Loop", false, false},
        {"-loop=1", false, false},
        {"attach -loop", false, true},
        {"\t-loop\r\nwater\f", true, true},
        // A vertical tab is no separator here.
        {"x\v-loop", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(token_list_names_water(c.text), c.water) << c.text;
        EXPECT_EQ(token_list_has_loop_flag(c.text), c.loop) << c.text;
    }
}

TEST(NeighbourScans, FindEqualNeighboursOfSortedLists) {
    const std::vector<std::pair<std::vector<GesturePoolEntry>, bool>> pools = {
        {{}, false},
        {{{1, "a"}}, false},
        {{{1, "a"}, {2, "a"}, {3, "a"}}, false},
        {{{1, "a"}, {2, "b"}, {2, "c"}}, true},
    };
    for (const auto& [pool, expected] : pools)
        EXPECT_EQ(gesture_pool_has_duplicate_key(pool), expected) << pool.size();

    const auto track = [](TqTrackProperty property) { return TqNodeTrack{{}, {}, property}; };
    const std::vector<std::pair<std::vector<TqNodeTrack>, bool>> tracks = {
        {{}, false},
        {{track(TqTrackProperty::Rotation)}, false},
        {{track(TqTrackProperty::Translation), track(TqTrackProperty::Rotation), track(TqTrackProperty::Scale)}, false},
        {{track(TqTrackProperty::Translation), track(TqTrackProperty::Scale), track(TqTrackProperty::Scale)}, true},
    };
    for (const auto& [list, expected] : tracks)
        EXPECT_EQ(animation_tracks_share_target(list), expected) << list.size();
}

TEST(DirectoryListing, FindsEntriesIgnoringAsciiCaseAndSkipsUnreadableOnes) {
    const kelvane_testing::files::TempDir dir;
    dir.write("Foo.XML", "x");
    dir.write("bar.xml", "y");
    DirectoryListing listing = read_directory_listing(dir.path());
    ASSERT_EQ(listing.size(), 2U);
    // An entry that could not be read, ahead of the others.
    listing.insert(listing.begin(), tl::unexpected(std::make_error_code(std::errc::permission_denied)));

    const auto found = find_directory_entry_named(listing, "foo.xml");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path(), dir.path() / "Foo.XML");
    EXPECT_FALSE(find_directory_entry_named(listing, "foo.xm").has_value());
    EXPECT_FALSE(find_directory_entry_named(listing, "f\xC3\x96O.xml").has_value());

    std::span<const DirectoryListingEntry> rest = listing;
    std::vector<std::string> names;
    while (const auto entry = next_readable_directory_entry(rest))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Foo.XML", "bar.xml"}));
    EXPECT_TRUE(rest.empty());
}

TEST(DirectoryListing, AMissingDirectoryListsOnlyItsError) {
    const kelvane_testing::files::TempDir dir;
    const DirectoryListing listing = read_directory_listing(dir.path() / "missing");
    ASSERT_EQ(listing.size(), 1U);
    EXPECT_FALSE(listing.front().has_value());
    EXPECT_FALSE(find_directory_entry_named(listing, "missing").has_value());
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
