#include "game-assets/model_source/native_geometry/tqb_geometry_and_skin_lowering.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kelvane_game_assets::model_source::native_geometry {
namespace {

using Kind = NativeGeometryLoweringErrorKind;
using kelvane_game_data::stable_id::stable_id_from_name;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

tqb::TqbMatrix4 translation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Two triangles over four vertices in one mesh-data block, one logical mesh, one mesh-link node.
tqb::TqbModelDocument quad_document() {
    tqb::TqbModelDocument document;
    document.source_path = "models/q.tqb";
    tqb::TqbMeshDataBlock block;
    block.block_id = 10;
    block.primitive_kind = 2;
    const tqb::TqbVec3 positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    for (const auto& position : positions) {
        tqb::TqbVertex vertex;
        vertex.position = position;
        vertex.diffuse = 0x000000FFu;
        vertex.texture_coordinates[0] = {position[0], position[2], 0};
        vertex.texture_set_count = 1;
        block.vertices.push_back(vertex);
    }
    block.indices = {0, 1, 2, 2, 1, 3};
    document.mesh_data_blocks.push_back(block);
    tqb::TqbLogicalMesh mesh;
    mesh.name = "body";
    mesh.block_id = 20;
    mesh.mesh_data_block_id = 10;
    mesh.index_count = 6;
    mesh.vertex_count = 4;
    document.logical_meshes.push_back(mesh);
    tqb::TqbHierarchyNode node;
    node.name = "body node";
    node.kind.value = tqb::TqbNodeKind::MeshLink{20, "materials/body"};
    document.nodes.push_back(node);
    return document;
}

void add_skin(tqb::TqbModelDocument& document, std::vector<tqb::TqbSkinBone> bones) {
    tqb::TqbSkin skin;
    skin.bones = std::move(bones);
    for (int i = 0; i < 4; ++i)
        skin.influences.push_back({{1, 0, 0, 0}, {static_cast<std::uint16_t>(i % 2), 0, 0, 0}});
    document.logical_meshes[0].skin = std::move(skin);
}

tl::expected<std::optional<LoweredNativeGeometry>, NativeGeometryLoweringError> lower_first(
    const tqb::TqbModelDocument& document) {
    const auto pieces = select_tqb_render_pieces(document, 0);
    EXPECT_FALSE(pieces.empty());
    return lower_tqb_geometry_object(document, pieces.at(0));
}

Kind::SkeletonLayoutMissing skeleton_missing(std::string name) {
    return {std::move(name)};
}

TEST(TqbGeometryLoweringTest, SelectsDrawnNodesAtTheDetailLevelThatResolve) {
    auto document = quad_document();
    auto other_level = document.nodes[0];
    other_level.lod_ordinal = 1;
    auto unresolved = document.nodes[0];
    unresolved.kind.value = tqb::TqbNodeKind::Billboard{0, 99, ""};
    auto level_zero = document.nodes[0];
    level_zero.lod_ordinal = 0;
    level_zero.kind.value = tqb::TqbNodeKind::Billboard{0, 20, "materials/leaf"};
    document.nodes.insert(document.nodes.end(), {other_level, unresolved, level_zero});
    const auto pieces = select_tqb_render_pieces(document, 0);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].node_index, 0u);
    EXPECT_EQ(pieces[1].node_index, 3u);
    EXPECT_EQ(pieces[1].material_name, "materials/leaf");
}

TEST(TqbGeometryLoweringTest, LowersOnePieceIntoOneMeshWithOnePrimitive) {
    const auto geometry = lower_first(quad_document());
    ASSERT_TRUE(geometry && *geometry) << geometry.error().display();
    EXPECT_EQ((*geometry)->name, "models/q.tqb#geometry/tqb_00000000");
    const auto& mesh = (*geometry)->mesh;
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.vertices[2].position, (Vec3{0, 1, 0}));
    EXPECT_EQ(mesh.vertices[0].colour, (Vec4{0, 0, 1, 0}));  // low byte is blue
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(mesh.primitives.size(), 1u);
    EXPECT_EQ(mesh.primitives[0].material_id, stable_id_from_name("materials/body"));
    EXPECT_EQ(mesh.primitives[0].index_count, 6u);
    EXPECT_FALSE((*geometry)->skin);
}

TEST(TqbGeometryLoweringTest, SkipsEmptyPiecesAndRefusesOtherPrimitiveKinds) {
    auto empty = quad_document();
    empty.logical_meshes[0].vertex_count = 0;
    empty.logical_meshes[0].index_count = 0;
    const auto skipped = lower_first(empty);
    ASSERT_TRUE(skipped);
    EXPECT_FALSE(*skipped);

    auto no_vertices = quad_document();
    no_vertices.logical_meshes[0].vertex_count = 0;
    EXPECT_EQ(lower_first(no_vertices).error().kind.value,
              Kind{Kind::InvalidTopology{"index references a vertex outside the geometry"}}.value);

    for (std::uint8_t kind : {1, 4}) {
        auto document = quad_document();
        document.mesh_data_blocks[0].primitive_kind = kind;
        EXPECT_EQ(lower_first(document).error().kind.value, Kind{Kind::UnsupportedPrimitive{kind}}.value);
    }
    auto strips = quad_document();
    strips.mesh_data_blocks[0].primitive_kind = 3;
    EXPECT_TRUE(lower_first(strips));
}

TEST(TqbGeometryLoweringTest, RemovesAbsentVerticesWithTheirTriangles) {
    auto one_gone = quad_document();
    one_gone.mesh_data_blocks[0].vertices[0].texture_coordinates[0][2] = kNaN;
    const auto geometry = lower_first(one_gone);
    ASSERT_TRUE(geometry);
    EXPECT_EQ((*geometry)->mesh.vertices.size(), 3u);
    EXPECT_EQ((*geometry)->mesh.indices, (std::vector<std::uint32_t>{1, 0, 2}));

    auto all_gone = quad_document();
    all_gone.mesh_data_blocks[0].vertices[1].position[0] = kNaN;
    EXPECT_EQ(lower_first(all_gone).error().kind.value,
              Kind{Kind::InvalidTopology{"no triangles remain after authored absent vertices are removed"}}.value);
}

TEST(TqbGeometryLoweringTest, NormalisesSkinWeightsAndBuildsJoints) {
    auto document = quad_document();
    add_skin(document, {{"root", translation(0, 0, 2), 7, 255, 0}, {"tip", translation(0, 0, 1), 8, 7, 0}});
    document.logical_meshes[0].skin->influences[0].weights = {0.5f, kNaN, -1, 0.5f};
    document.logical_meshes[0].skin->influences[1].weights = {0, 0, 0, 0};
    const auto geometry = lower_first(document);
    ASSERT_TRUE(geometry) << geometry.error().display();
    const auto& vertices = (*geometry)->mesh.vertices;
    EXPECT_EQ(vertices[0].weights, (Vec4{0.5f, 0, 0, 0.5f}));
    EXPECT_EQ(vertices[1].weights, (Vec4{1, 0, 0, 0}));
    EXPECT_EQ(vertices[1].joints, (std::array<std::uint16_t, 4>{1, 0, 0, 0}));

    const auto& skin = *(*geometry)->skin;
    EXPECT_EQ(skin.skeleton_id, stable_id_from_name("models/q.tqb.__skeleton/tqb_00000000"));
    ASSERT_EQ(skin.joints.size(), 2u);
    EXPECT_EQ(skin.joints[0].parent, std::nullopt);
    EXPECT_EQ(skin.joints[1].parent, 0);
    EXPECT_EQ(skin.joints[1].translation, (Vec3{0, 1, 0}));  // source +Z is +Y
    EXPECT_EQ(skin.joints[1].rotation, (Vec4{0, 0, 0, 1}));
    // The tip's global translation is (0, 3, 0); its inverse bind moves it back.
    EXPECT_EQ(skin.joints[1].inverse_bind_matrix[13], -3);
}

TEST(TqbGeometryLoweringTest, JointsPastTheBoneListCountAsEmptySlots) {
    // One bone; vertices 1 and 3 name joint 1 alone, vertex 2 names joint 0 and, with half its weight, joint 200.
    auto document = quad_document();
    add_skin(document, {{"root", translation(0, 0, 0), 7, 255, 0}});
    document.logical_meshes[0].skin->influences[2] = {{0.5f, 0.5f, 0, 0}, {0, 200, 0, 0}};
    const auto geometry = lower_first(document);
    ASSERT_TRUE(geometry) << geometry.error().display();
    const auto& vertices = (*geometry)->mesh.vertices;
    for (std::size_t v : {1u, 3u}) {
        EXPECT_EQ(vertices[v].weights, (Vec4{1, 0, 0, 0})) << v;
        EXPECT_EQ(vertices[v].joints, (std::array<std::uint16_t, 4>{0, 0, 0, 0})) << v;
    }
    EXPECT_EQ(vertices[2].weights, (Vec4{1, 0, 0, 0}));
    EXPECT_EQ(vertices[2].joints, (std::array<std::uint16_t, 4>{0, 0, 0, 0}));
}

TEST(TqbGeometryLoweringTest, RefusesSkinsWhoseLayoutDoesNotHold) {
    auto self_parent = quad_document();
    add_skin(self_parent, {{"a", translation(0, 0, 0), 1, 1, 0}});
    auto later_parent = quad_document();
    add_skin(later_parent, {{"a", translation(0, 0, 0), 1, 2, 0}, {"b", translation(0, 0, 0), 2, 255, 0}});
    auto short_bindings = quad_document();
    add_skin(short_bindings, {{"a", translation(0, 0, 0), 1, 255, 0}});
    short_bindings.logical_meshes[0].skin->influences.pop_back();
    auto no_bones = quad_document();
    add_skin(no_bones, {});
    auto non_finite = quad_document();
    add_skin(non_finite, {{"a", translation(kNaN, 0, 0), 1, 255, 0}});
    for (const auto* document : {&self_parent, &later_parent, &short_bindings, &no_bones, &non_finite})
        EXPECT_EQ(lower_first(*document).error().kind.value, Kind{skeleton_missing("body")}.value);
}

TEST(TqbGeometryLoweringTest, PiecesSharingALogicalMeshDifferByNodeIndex) {
    auto document = quad_document();
    add_skin(document, {{"root", translation(0, 0, 0), 1, 255, 0}});
    document.nodes.push_back(document.nodes[0]);
    const auto pieces = select_tqb_render_pieces(document, 0);
    ASSERT_EQ(pieces.size(), 2u);
    const auto first = lower_tqb_geometry_object(document, pieces[0]);
    const auto second = lower_tqb_geometry_object(document, pieces[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*second)->name, "models/q.tqb#geometry/tqb_00000001");
    EXPECT_NE((*first)->skin->skeleton_id, (*second)->skin->skeleton_id);
}

}  // namespace
}  // namespace kelvane_game_assets::model_source::native_geometry
