// Expando support columns and the columns paths name for their straight and curved pieces.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/expando_support_columns.hpp"
#include "game-assets/world_definitions/lower/path_support_columns.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using SourceSet = lowering_test::LoweringSourceSet;

const ModelSceneTable kScenes{
    {"models/base.nif", "scenes/base"}, {"models/mid.nif", "scenes/mid"}, {"models/top.nif", "scenes/top"}};

constexpr std::string_view kBinders =
    "<TQNamedBinder binderName='base_bind'><TQSimpleLODComponent modelfile='Models/Base.nif'/></TQNamedBinder>"
    "<TQNamedBinder binderName='mid'><TQSceneGraphComponent modelfile='unknown.nif'/></TQNamedBinder>"
    "<TQNamedBinder binderName='MID'><TQActorComponent actorfile='models/mid.nif'/></TQNamedBinder>"
    "<TQNamedBinder binderName='top'><TQSceneGraphComponent modelfile='models/top.nif'/></TQNamedBinder>";

std::string support_with(std::string_view expando) {
    return fmt::format("<def id='Objects/Supports/PathSupport'>{}{}</def>", kBinders, expando);
}

constexpr std::string_view kColumn =
    "<FAExpandoComponent><group><Base binderName='base_bind' height='2' attachOthersNode=' Joint01 '/></group>"
    "<Expando><Piece1 binderName='mid' height='1.5' attachSelfNode='joint01' attachOthersNode='  '/></Expando>"
    "<Top><TopPiece2 binderName='top' height='9'/><TopPiece1 binderName='top' height='0.5' "
    "attachSelfNode='Cap\\Node'/></Top></FAExpandoComponent>";

TEST(ExpandoColumnTest, ReadsThePiecesScenesNodesAndHeights) {
    const SourceSet set{{"objects/supports/pathsupport.xml", support_with(kColumn)}};
    const auto column = lower_expando_column(set.definition("objects/supports/pathsupport"), "TopPiece1", kScenes);
    ASSERT_TRUE(column) << column.error().display();
    ExpandoColumn expected;
    expected.base_scene_id = stable_id_from_name("scenes/base");
    expected.middle_scene_id = stable_id_from_name("scenes/mid");
    expected.top_scene_id = stable_id_from_name("scenes/top");
    expected.base_attach_others_node_id = stable_id_from_name("joint01");
    expected.middle_attach_self_node_id = stable_id_from_name("joint01");
    expected.top_attach_self_node_id = stable_id_from_name("cap\\node");
    expected.base_height = 2.0F;
    expected.middle_height = 1.5F;
    expected.top_height = 0.5F;
    EXPECT_EQ(*column, expected);
}

TEST(ExpandoColumnTest, Failures) {
    const std::pair<std::string, std::string_view> cases[] = {
        {"", "column has no FAExpandoComponent"},
        {"<FAExpandoComponent><Expando><Piece1/></Expando></FAExpandoComponent>", "column has no Base piece"},
        {"<FAExpandoComponent><Base/><Piece1/></FAExpandoComponent>", "column has no Expando/Piece1"},
        {"<FAExpandoComponent><Base/><Expando><Piece1/></Expando><Top><TopPiece2/></Top></FAExpandoComponent>",
         "column has no Top/TopPiece1"},
        {"<FAExpandoComponent><Base/><Expando><Piece1/></Expando><Top><TopPiece1/></Top></FAExpandoComponent>",
         "column piece has no binderName"},
        {"<FAExpandoComponent><Base binderName='nosuch'/><Expando><Piece1/></Expando><Top><TopPiece1/></Top>"
         "</FAExpandoComponent>",
         "column binder nosuch has no resolved scene"},
        {"<FAExpandoComponent><Base binderName='base_bind' height='0'/><Expando><Piece1 binderName='mid'/></Expando>"
         "<Top><TopPiece1 binderName='top'/></Top></FAExpandoComponent>",
         "column piece height must be positive"},
        {"<FAExpandoComponent><Base binderName='base_bind' height='1'/><Expando><Piece1 binderName='mid'/></Expando>"
         "<Top><TopPiece1 binderName='top' height='1'/></Top></FAExpandoComponent>",
         "column piece height must be positive"},
    };
    for (const auto& [expando, message] : cases) {
        const SourceSet set{{"objects/supports/pathsupport.xml", support_with(expando)}};
        const SourceDefinition support = set.definition("objects/supports/pathsupport");
        const auto column = lower_expando_column(support, "TopPiece1", kScenes);
        ASSERT_FALSE(column) << expando;
        EXPECT_EQ(column.error(), (WorldDefinitionLoweringError{"objects/supports/pathsupport.xml",
                                                                std::string(message), support.element().span}))
            << expando;
    }
}

TEST(PathSupportColumnTest, ResolvesTheNamedSupportAcrossTypes) {
    const SourceSet set{
        {"objects/supports/pathsupport.xml", support_with(kColumn)},
        {"paths/base.xml",
         "<def id='pathbase'><TQAIEntityDataShared s_supportTypes='objects/supports/pathsupport'/></def>"},
        {"paths/stone.xml",
         "<def id='stone'><types><pathbase/></types><TQAIEntityDataShared b_x='1' s_curveSupportType='   '/></def>"},
        {"paths/loose.xml",
         "<def id='loose'><TQAIEntityDataShared s_supportTypes=' Objects\\Supports\\PathSupport '"
         " s_curveSupportType='nosuch'/></def>"},
    };
    const auto straight = resolve_path_support_column(set.definition("stone"), kScenes, "s_supportTypes");
    ASSERT_TRUE(straight) << straight.error().display();
    ASSERT_TRUE(*straight);
    EXPECT_EQ((*straight)->top_height, 0.5F);
    const auto curve = resolve_path_support_column(set.definition("stone"), kScenes, "s_curveSupportType");
    ASSERT_TRUE(curve);
    EXPECT_FALSE(*curve);
    const auto loose = resolve_path_support_column(set.definition("loose"), kScenes, "s_supportTypes");
    ASSERT_TRUE(loose) << loose.error().display();
    EXPECT_TRUE(*loose);
    const auto missing = resolve_path_support_column(set.definition("loose"), kScenes, "s_curveSupportType");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), (WorldDefinitionLoweringError{"paths/loose.xml", "unresolved path support nosuch",
                                                             set.definition("loose").element().span}));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
