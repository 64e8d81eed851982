// Ground-track texture data, texture replacement groups, table entry names and gate open-passage types, read from
// synthetic documents.
#include "game-assets/world_definitions/lower/definition_record_readers.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

OrderedSourceDocument parse(std::string_view path, std::string_view text) {
    auto document =
        source_document::parse_source_document(path, std::as_bytes(std::span<const char>(text.data(), text.size())));
    EXPECT_TRUE(document.has_value()) << (document ? "" : document.error().display());
    return document ? std::move(*document) : OrderedSourceDocument{};
}

std::vector<const OrderedSourceElement*> children_of(const OrderedSourceElement& element) {
    std::vector<const OrderedSourceElement*> out;
    for (const OrderedSourceElement& child : element.child_elements())
        out.push_back(&child);
    return out;
}

constexpr std::string_view kCompleteEntry =
    "pieceType='7f' appearance='2' groundDecalTexture=' \\Textures\\Track.DDS' groundDecalSize='1 2' "
    "elevatedPathTexture='textures/path.dds'";

TEST(GroundTrackTextureDataTest, ReadsEveryEntryWithDefaultsAndRadians) {
    const OrderedSourceDocument document =
        parse("Entities/Track.xml",
              fmt::format("<def><FATransportGroundTrackTextureData {}/>"
                          "<FATransportGroundTrackTextureData pieceType='0' appearance='255' groundDecalTexture='a' "
                          "groundDecalSize='0.5 1e-45' groundDecalOffset='-1 3' groundDecalRotation='90' "
                          "elevatedPathTexture='b' elevatedPathRot='-180'/></def>",
                          kCompleteEntry));
    const auto records = read_ground_track_texture_data(document, document.root, children_of(document.root));
    ASSERT_TRUE(records) << records.error().display();
    ASSERT_EQ(records->size(), 2u);
    const GroundTrackTextureData& first = (*records)[0];
    EXPECT_EQ(first.piece_type, 7);
    EXPECT_EQ(first.appearance, 2);
    EXPECT_EQ(first.ground_decal_texture, stable_id_from_name("textures/track.dds"));
    EXPECT_EQ(first.ground_decal_size, (std::array<float, 2>{1.0F, 2.0F}));
    EXPECT_EQ(first.ground_decal_offset, (std::array<float, 2>{0.0F, 0.0F}));
    EXPECT_EQ(first.ground_decal_rotation, 0.0F);
    EXPECT_EQ(first.elevated_path_texture, stable_id_from_name("textures/path.dds"));
    EXPECT_EQ(first.elevated_path_rotation, 0.0F);
    const GroundTrackTextureData& second = (*records)[1];
    EXPECT_EQ(second.ground_decal_offset, (std::array<float, 2>{-1.0F, 3.0F}));
    EXPECT_EQ(second.ground_decal_rotation, 1.5707964F);
    EXPECT_EQ(second.elevated_path_rotation, -180.0F * 0.017453292F);
}

TEST(GroundTrackTextureDataTest, TheFirstFailureBlamesTheDefinitionElement) {
    struct Case {
        std::string attributes;
        std::string message;
    };
    const std::string size_and_paths =
        "groundDecalTexture='a' groundDecalSize='1 1' elevatedPathTexture='b' appearance='1'";
    const Case cases[] = {
        {"pieceType='300' " + size_and_paths, "ground-track texture data has no pieceType"},
        {"pieceType='-1' " + size_and_paths, "ground-track texture data has no pieceType"},
        {"appearance='1'", "ground-track texture data has no pieceType"},
        {"pieceType='1' groundDecalTexture='a'", "ground-track texture data has no appearance"},
        {"pieceType='1' appearance='1'", "ground-track texture data has no groundDecalTexture"},
        {"pieceType='1' appearance='1' groundDecalTexture='a'", "ground-track decal size is not positive and finite"},
        {"pieceType='1' appearance='1' groundDecalTexture='a' groundDecalSize='1 0'",
         "ground-track decal size is not positive and finite"},
        {"pieceType='1' appearance='1' groundDecalTexture='a' groundDecalSize='1 infinity'",
         "ground-track decal size is not positive and finite"},
        {"pieceType='1' appearance='1' groundDecalTexture='a' groundDecalSize='1 1' groundDecalRotation='abc'",
         "invalid ground-track decal rotation"},
        {"pieceType='1' appearance='1' groundDecalTexture='a' groundDecalSize='1 1'",
         "ground-track texture data has no elevatedPathTexture"},
        {size_and_paths + " pieceType='1' elevatedPathRot=''", "invalid ground-track elevated-path rotation"},
    };
    for (const Case& c : cases) {
        const std::string text = fmt::format("<def><FATransportGroundTrackTextureData {}/></def>", c.attributes);
        const OrderedSourceDocument document = parse("Entities/Track.xml", text);
        const auto records = read_ground_track_texture_data(document, document.root, children_of(document.root));
        ASSERT_FALSE(records) << c.attributes;
        EXPECT_EQ(records.error(), (WorldDefinitionLoweringError{"entities/track.xml", c.message, document.root.span}))
            << c.attributes;
    }

    // The float-pair reader's own error passes through unchanged; a later good entry does not matter.
    const OrderedSourceDocument document =
        parse("t.xml", fmt::format("<def><FATransportGroundTrackTextureData {} groundDecalSize='1 2 3'/>"
                                   "<FATransportGroundTrackTextureData {}/></def>",
                                   "pieceType='1' appearance='1' groundDecalTexture='a' elevatedPathTexture='b'",
                                   kCompleteEntry));
    const auto records = read_ground_track_texture_data(document, document.root, children_of(document.root));
    ASSERT_FALSE(records);
    EXPECT_EQ(records.error(),
              (WorldDefinitionLoweringError{"<world-definition-document>", "invalid float pair 1 2 3", {0, 0}}));
}

TEST(TextureReplacementGroupsTest, ReadsWeightsAndUsableBaseItems) {
    const OrderedSourceDocument document =
        parse("staff.xml",
              "<replacementSet>"
              "<group weight='0.25'>"
              "<item Material='  Fur_Main ' image='Textures\\.\\Fur.DDS'/>"
              "<item layer='Base' material='a' image='x.dds'/>"
              "<item layer='overlay' material='b' image='y.dds'/>"
              "<item material='c'/><item image='z.dds'/><other material='d' image='w'/>"
              "text<!-- c --></group>"
              "<Group_ weight='0'/><group weight='-2'/><group weight='nan'/>"
              "<group weight='x'/><group/><groups weight='3'/></replacementSet>");
    const std::vector<TextureReplacementGroup> groups = read_texture_replacement_groups(document.root);
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(groups[0].weight, 0.25F);
    EXPECT_EQ(groups[0].items,
              (std::vector<TextureReplacementItem>{{"fur_main", stable_id_from_name("textures/fur.dds")},
                                                   {"a", stable_id_from_name("x.dds")}}));
    for (std::size_t i = 1; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].weight, 1.0F) << i;
        EXPECT_TRUE(groups[i].items.empty()) << i;
    }
}

TEST(TableEntryNamesTest, ConcatenatesTheChildrenOfEveryTable) {
    const OrderedSourceDocument document =
        parse("m.xml", "<anims><TABLE><a/>x<b/></TABLE><tables><z/></tables><table><c/></table></anims>");
    EXPECT_EQ(collect_table_entry_names(document.root), (std::vector<std::string>{"a", "b", "c"}));
    const OrderedSourceDocument without_tables = parse("m.xml", "<anims><a><table><b/></table></a></anims>");
    EXPECT_TRUE(collect_table_entry_names(without_tables.root).empty());
}

TEST(GateOpenPassageTest, CollectsZeroScoredOpenTypesAnywhereInTheSubtree) {
    const OrderedSourceDocument document =
        parse("Entities/Gate.xml",
              "<gate><binder><TQGCollisionData><typeAttrScores>"
              "<guest attr='b_open' score='0'/><staff ATTR='bOpen' score='0.0'/>"
              "<keeper attr='b_Open' score='-0'/><animal attr='b_Open' score='0.5'/>"
              "<vehicle attr='b_Open' score=''/><bird attr='b_Open'/>"
              "<fish attr='b_Closed' attr2='b_Open' score='0'/>"
              "<cat attr='x' Attr='b_Open' score='0'/><guest attr='b_open' score='0'/>"
              "</typeAttrScores>"
              "<tq_g_collision_data><typeAttrScores><inner attr='b_open' score='0'/>"
              "</typeAttrScores></tq_g_collision_data>"
              "</TQGCollisionData></binder></gate>");
    std::set<AuthoredBinderTypeReference> references;
    collect_gate_open_passage_types("entities/gate.xml", document.root, references);
    std::vector<std::string> names;
    for (const AuthoredBinderTypeReference& reference : references) {
        EXPECT_EQ(reference.document, "entities/gate.xml");
        EXPECT_EQ(reference.relation, AuthoredBinderTypeRelation::GateOpenPassage);
        names.push_back(reference.type_name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"guest", "inner", "keeper", "staff"}));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
