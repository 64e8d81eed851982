// Typed-binder paths with their path, object and catalogue records, and the purchase rows of elevated curbs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/elevated_curb_purchase_rows.hpp"
#include "game-assets/world_definitions/lower/typed_binder_path_lowering.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using SourceSet = lowering_test::LoweringSourceSet;

struct Lowered {
    tl::expected<void, WorldDefinitionLoweringError> result;
    LoweredDefinitionFragment fragment;
};

Lowered lower_binder_path(std::string_view root, std::string_view types, std::string_view content) {
    const SourceSet set{
        {"paths/tarmac.xml", fmt::format("<{0} id='Paths/Tarmac'><types>{1}</types>{2}</{0}>", root, types, content)}};
    Lowered lowered;
    lowered.result = lower_typed_binder_path(set.definition("paths/tarmac"), set.definitions(), {}, lowered.fragment);
    return lowered;
}

TEST(TypedBinderPathTest, PathObjectAndCatalogueRecords) {
    const Lowered lowered =
        lower_binder_path("TQTypedBinder", "<path/><tarmac/>",
                          "<FAPathElevated textureName='Tex/Tarmac.dds' curb='Curbs/Low'/><capacity value='20'/>"
                          "<UIToggleButton><event msg='FA_SetPlacementObject'/><UIHelpInfo ids='Help_Tarmac'/>"
                          "<default image='ui/tarmac.dds'/></UIToggleButton>"
                          "<FAEconomyComponent cost='12.5'><FATransaction name='build'/></FAEconomyComponent>");
    ASSERT_TRUE(lowered.result) << lowered.result.error().display();
    const StableId id = stable_id_from_name("paths/tarmac");

    ASSERT_EQ(lowered.fragment.paths.size(), 1u);
    PathDefinition path;
    path.id = id;
    path.object_definition_id = id;
    path.texture_id = stable_id_from_name("tex/tarmac.dds");
    path.curb_id = stable_id_from_name("curbs/low");
    path.width_cm = 150;
    path.capacity = 20;
    path.elevated = true;
    EXPECT_EQ(lowered.fragment.paths[0], path);

    ASSERT_EQ(lowered.fragment.objects.size(), 1u);
    const ObjectDefinition& object = lowered.fragment.objects[0];
    EXPECT_EQ(object.id, id);
    EXPECT_EQ(object.object_kind, 11);
    EXPECT_EQ(object.price_cents, 1250);
    EXPECT_EQ(object.transactions.size(), 1u);
    EXPECT_EQ(object.help_id, stable_id_from_name("help_tarmac"));

    ASSERT_EQ(lowered.fragment.catalogue.size(), 1u);
    const CatalogueEntry& row = lowered.fragment.catalogue[0];
    EXPECT_EQ(row.id, stable_id_from_name("catalogue/path/paths/tarmac"));
    EXPECT_EQ(row.type_ids, (std::vector{stable_id_from_name("path"), stable_id_from_name("tarmac")}));
    EXPECT_EQ(row.kind_id, stable_id_from_name("tarmac"));
    EXPECT_EQ(row.subject_definition_id, id);
    EXPECT_EQ(row.icon_id, stable_id_from_name("ui/tarmac.dds"));
    EXPECT_EQ(row.filter_flags, 2);
    EXPECT_EQ(row.category, CatalogueCategory::Paths);
}

TEST(TypedBinderPathTest, WhatEachKindOfBinderAdds) {
    struct Case {
        std::string_view root;
        std::string_view types;
        std::string_view content;
        std::size_t paths;
        std::size_t rows;
    };
    const Case cases[] = {
        {"TQTypedBinder", "<path/><curb/>", "<FAPath/>", 0, 0},
        {"TQTypedBinder", "<path/>", "", 0, 0},
        {"Binder", "<path/>", "<FAPath/>", 0, 0},
        {"TQTypedBinder", "<path/>", "<FAPath/><event msg='FA_SETPLACEMENTOBJECT'/>", 1, 0},
        {"TQTypedBinder", "<path/>", "<FAPath/><x><event msg='fa_setplacementpath'/></x>", 1, 1},
    };
    for (const auto& [root, types, content, paths, rows] : cases) {
        const Lowered lowered = lower_binder_path(root, types, content);
        ASSERT_TRUE(lowered.result) << content;
        EXPECT_EQ(lowered.fragment.paths.size(), paths) << root << types << content;
        EXPECT_EQ(lowered.fragment.objects.size(), paths) << root << types << content;
        EXPECT_EQ(lowered.fragment.catalogue.size(), rows) << root << types << content;
    }
    const SourceSet set{
        {"p.xml", "<TQTypedBinder id='p' abstract='1'><types><path/></types><FAPath/></TQTypedBinder>"}};
    LoweredDefinitionFragment fragment;
    ASSERT_TRUE(lower_typed_binder_path(set.definition("p"), set.definitions(), {}, fragment));
    EXPECT_TRUE(fragment.paths.empty());
}

TEST(TypedBinderPathTest, Failures) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<FAEconomyComponent cost='cheap'/>", "invalid authored path cost"},
        {"<FAEconomyComponent cost='1e300'/>", "money value exceeds stored cents"},
        {"<capacity value='lots'/>", "invalid capacity: lots"},
        {"<speedPermille value='-1'/>", "invalid speedPermille: -1"},
        {"<TQAIEntityDataShared s_supportTypes='nosuch'/>", "unresolved path support nosuch"},
        {"<TQTerrainDecalComponent dwidth='1' dheight='2'/>",
         "path terrain decal does not define one positive square width"},
        {"<FAEconomyComponent><FATransaction name='a' nextTransaction='a'/></FAEconomyComponent>",
         "transaction chain contains a cycle"},
    };
    for (const auto& [content, message] : cases) {
        const Lowered lowered =
            lower_binder_path("TQTypedBinder", "<path/>", std::string("<FAPath/>") + std::string(content));
        ASSERT_FALSE(lowered.result) << content;
        EXPECT_EQ(lowered.result.error().message, message) << content;
    }
}

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_curb(std::string_view attributes,
                                                                                 std::string_view content) {
    const SourceSet set{
        {"curbs/high.xml",
         fmt::format("<TQTypedBinder id='Curbs/High' {}><types><elevatedcurb/></types>{}</TQTypedBinder>", attributes,
                     content)}};
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_elevated_curb_purchase_row(set.definition("curbs/high"), fragment); !lowered)
        return tl::unexpected(lowered.error());
    return fragment;
}

TEST(ElevatedCurbRowTest, RowOfAConcreteCurb) {
    const auto fragment =
        lower_curb("binderType='CurbHigh'",
                   "<UIToggleButton template='Elevated_Curb_Placement'/><icons><default image='ui/curb.dds'/></icons>"
                   "<UIHelpInfo ids='Help_Curb'/><TQAIEntityDataShared s_uisort='1'/>");
    ASSERT_TRUE(fragment) << fragment.error().display();
    ASSERT_EQ(fragment->catalogue.size(), 1u);
    CatalogueEntry expected;
    expected.id = stable_id_from_name("catalogue/elevatedcurb/curbs/high");
    expected.type_name = "CurbHigh";
    expected.attributes = {{"s_uisort", "1"}};
    expected.kind_id = stable_id_from_name("elevatedcurb");
    expected.type_ids = {expected.kind_id};
    expected.subject_definition_id = stable_id_from_name("curbs/high");
    expected.name_key_id = stable_id_from_name("help_curb");
    expected.icon_id = stable_id_from_name("ui/curb.dds");
    expected.filter_flags = 2;
    expected.category = CatalogueCategory::Paths;
    EXPECT_EQ(fragment->catalogue[0], expected);

    const auto without_help =
        lower_curb("", "<UIToggleButton template='elevatedcurbplacement'><default image='x'/></UIToggleButton>");
    ASSERT_TRUE(without_help);
    EXPECT_EQ(without_help->catalogue.at(0).name_key_id, StableId{});
    const auto abstract = lower_curb("abstract='true'", "");
    ASSERT_TRUE(abstract);
    EXPECT_TRUE(abstract->catalogue.empty());
}

TEST(ElevatedCurbRowTest, Failures) {
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"abstract='yes'", "", "elevated-curb purchase row has no default icon"},
        {"", "<UIToggleButton template='elevatedcurbplacement'/><default/>",
         "elevated-curb purchase row has no default icon"},
        {"", "<default image='x'/>", "elevated-curb purchase row has no default icon"},
        {"", "<UIToggleButton template='elevatedcurb'/><default image='x'/>",
         "elevated-curb purchase row uses unsupported template elevatedcurb"},
        {"", "<UIToggleButton/><default image='x'/>", "elevated-curb purchase row uses unsupported template "},
    };
    for (const auto& [attributes, content, message] : cases) {
        const auto fragment = lower_curb(attributes, content);
        ASSERT_FALSE(fragment) << attributes << content;
        EXPECT_EQ(fragment.error().message, message) << attributes << content;
        EXPECT_EQ(fragment.error().path, "curbs/high.xml");
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
