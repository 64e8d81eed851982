// Path documents lowered into path records, and the width of a path's terrain decal.
#include "game-assets/world_definitions/lower/path_definition_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using SourceSet = lowering_test::LoweringSourceSet;

tl::expected<PathDefinition, WorldDefinitionLoweringError> lower_path(std::string_view fields,
                                                                      std::string_view content = "") {
    const SourceSet set{
        {"paths/stone.xml", fmt::format("<pathDefinition id='Stone' {}>{}</pathDefinition>", fields, content)}};
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_path_definition(set.definition("stone"), set.definitions(), fragment); !lowered)
        return tl::unexpected(lowered.error());
    EXPECT_EQ(fragment.paths.size(), 1u);
    return fragment.paths.at(0);
}

TEST(PathDefinitionTest, DefaultsWithoutFields) {
    const auto path = lower_path("");
    ASSERT_TRUE(path) << path.error().display();
    PathDefinition expected;
    expected.id = stable_id_from_name("stone");
    expected.width_cm = 150;
    EXPECT_EQ(*path, expected);
    EXPECT_EQ(path->speed_permille, 1000);
    EXPECT_EQ(path->max_support_grade_permille, 1000);
}

TEST(PathDefinitionTest, ReadsEveryFieldUnderEitherName) {
    const auto path = lower_path(
        "entity='Objects/Stone' capacity='12' speedMultiplier='1500' isElevated='yes' support='Pillar'"
        " supportCurvePrefab='CurvePillar' supportGradePermille='250' minimumSupportClearanceCm='40'"
        " northWestHeightCm='-25' surfaceNorthEastCm='1' southEastHeightCm='2' surfaceSouthWestCm='3'"
        " centerHeightCm='4' widthCm='300'",
        "<FAPath texture='Textures/Stone.dds' curb='Curbs/Stone'/>");
    ASSERT_TRUE(path) << path.error().display();
    PathDefinition expected;
    expected.id = stable_id_from_name("stone");
    expected.object_definition_id = stable_id_from_name("objects/stone");
    expected.texture_id = stable_id_from_name("textures/stone.dds");
    expected.curb_id = stable_id_from_name("curbs/stone");
    expected.support_prefab_id = stable_id_from_name("pillar");
    expected.curve_support_prefab_id = stable_id_from_name("curvepillar");
    expected.width_cm = 300;
    expected.capacity = 12;
    expected.speed_permille = 1500;
    expected.max_support_grade_permille = 250;
    expected.support_headroom_cm = 40;
    expected.surface_north_west_cm = -25;
    expected.surface_north_east_cm = 1;
    expected.surface_south_east_cm = 2;
    expected.surface_south_west_cm = 3;
    expected.surface_centre_cm = 4;
    expected.elevated = true;
    EXPECT_EQ(*path, expected);
}

TEST(PathDefinitionTest, Failures) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"speedMultiplier='fast'", "invalid speedPermille: fast"},
        {"capacity='-1'", "invalid capacity: -1"},
        {"northWestHeightCm='40000'", "invalid surfaceNorthWestCm: 40000"},
        {"elevated='maybe'", "invalid boolean maybe"},
        {"widthCm='wide'", "invalid widthCm: wide"},
    };
    for (const auto& [fields, message] : cases) {
        const auto path = lower_path(fields);
        ASSERT_FALSE(path) << fields;
        EXPECT_EQ(path.error().message, message) << fields;
        EXPECT_EQ(path.error().path, "paths/stone.xml") << fields;
    }
}

TEST(TerrainDecalWidthTest, FromTheDecalOfTheDefinitionOrOfADerivedOne) {
    struct Case {
        std::string_view own;
        std::string_view derived;
        // A width, or the message of the error.
        std::variant<std::uint16_t, std::string_view> width;
    };
    const Case cases[] = {
        {"<TQTerrainDecalComponent dwidth='12' dheight='12.01'/>", "", std::uint16_t{300}},
        {"", "<TQTerrainDecalComponent dwidth='4' dheight='4'/>", std::uint16_t{100}},
        {"", "<TQTerrainDecalComponent dwidth=' ' dheight='4'/>", std::uint16_t{150}},
        {"<TQTerrainDecalComponent dheight='4'/>", "", std::string_view("path terrain decal has no numeric dwidth")},
        {"<TQTerrainDecalComponent dwidth='4' dheight='x'/>", "",
         std::string_view("path terrain decal has no numeric dheight")},
        {"<TQTerrainDecalComponent dwidth='4' dheight='5'/>", "",
         std::string_view("path terrain decal does not define one positive square width")},
        {"<TQTerrainDecalComponent dwidth='0' dheight='0'/>", "",
         std::string_view("path terrain decal does not define one positive square width")},
        {"<TQTerrainDecalComponent dwidth='2621.42' dheight='2621.42'/>", "",
         std::string_view("path terrain decal does not define one positive square width")},
    };
    for (const auto& [own, derived, width] : cases) {
        const SourceSet set{
            {"paths/stone.xml", fmt::format("<path id='stone'>{}</path>", own)},
            {"paths/stone_b.xml", fmt::format("<path id='stone_b'><types><stone/></types>{}</path>", derived)},
        };
        const auto read = read_terrain_decal_width_cm(set.definition("stone"), set.definitions());
        const DerivedDefinitionIndex index(set.definitions());
        const auto indexed = read_terrain_decal_width_cm(set.definition("stone"), set.definitions(), &index);
        EXPECT_EQ(indexed.has_value(), read.has_value()) << own << derived;
        if (indexed && read) {
            EXPECT_EQ(*indexed, *read) << own << derived;
        }
        if (const auto* cm = std::get_if<std::uint16_t>(&width)) {
            ASSERT_TRUE(read) << own << derived << ": " << read.error().display();
            EXPECT_EQ(*read, *cm) << own << derived;
        } else {
            ASSERT_FALSE(read) << own << derived;
            EXPECT_EQ(read.error().message, std::get<std::string_view>(width)) << own << derived;
        }
    }
}

// Thousands of paths declaring many types, none with a width of its own, each looking for a deriving definition with
// a decal: through the set's index every path still finds its own deriver and no other.
TEST(PathDefinitionLoweringTest, ALargeSetOfPathsWithoutWidthsBorrowsOnlyFromItsOwnDerivers) {
    constexpr int kPaths = 3000;
    std::string types;
    for (int type = 0; type < 50; ++type)
        types += fmt::format("<ty{}/>", type);
    std::vector<std::pair<std::string, std::string>> files;
    for (int path = 0; path < kPaths; ++path)
        files.emplace_back(fmt::format("paths/p{}.xml", path),
                           fmt::format("<pathDefinition id='p{}'><types>{}</types><FAPath texture='t'/>"
                                       "</pathDefinition>",
                                       path, types));
    // p7 is derived by two decal holders, the smaller key winning; p11 by a species name written loosely.
    files.emplace_back("decals/b.xml",
                       "<e id='decal_b'><types><P_7/></types>"
                       "<TQTerrainDecalComponent dwidth='3' dheight='3'/></e>");
    files.emplace_back("decals/a.xml",
                       "<e id='decal_a'><types><p7/></types>"
                       "<TQTerrainDecalComponent dwidth='2' dheight='2'/></e>");
    files.emplace_back("decals/c.xml",
                       "<e id='decal_c'><TQAIEntityDataShared s_Species='P11'/>"
                       "<TQTerrainDecalComponent dwidth='4' dheight='4'/></e>");
    const SourceSet set(files);
    ASSERT_TRUE(set.result());
    const DerivedDefinitionIndex index(set.definitions());
    LoweredDefinitionFragment fragment;
    for (int path = 0; path < kPaths; ++path) {
        const SourceDefinition definition = set.definition(fmt::format("p{}", path));
        ASSERT_TRUE(lower_path_definition(definition, set.definitions(), fragment, &index));
    }
    ASSERT_EQ(fragment.paths.size(), std::size_t{kPaths});
    for (const PathDefinition& path : fragment.paths) {
        const std::uint16_t expected = path.id == stable_id_from_name("p7")    ? 50
                                       : path.id == stable_id_from_name("p11") ? 100
                                                                               : 150;
        EXPECT_EQ(path.width_cm, expected);
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
