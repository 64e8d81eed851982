#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game-assets/model_source/teal_quill_tqb_source/geometry_and_skin_parsing.hpp"
#include "game-assets/model_source/teal_quill_tqb_source/object_block_framing.hpp"
#include "testing/native_models/tqb_builder.hpp"

namespace kelvane_game_assets::model_source::teal_quill_tqb_source {
namespace {

using namespace kelvane_testing::native_models;
using Kind = NativeModelSourceError::Kind;

constexpr std::string_view kPath = "models/a.tqb";

tl::expected<TqbModelDocument, NativeModelSourceError> read(const std::vector<std::uint8_t>& bytes) {
    return read_tqb_model_document(std::string(kPath), bytes);
}

std::string detail_of(const std::vector<std::uint8_t>& bytes) {
    auto document = read(bytes);
    return document ? "<read>" : document.error().detail;
}

std::vector<std::uint8_t> header_only(std::size_t size, std::uint32_t block_count = 0) {
    TqbFileBuilder file;
    auto bytes = file.block_count(block_count).finish();
    bytes.resize(size, 0);
    return bytes;
}

std::vector<std::uint8_t> quad_mesh_data(std::uint32_t stride = 24, std::string format = "TQRVertexPN") {
    TqbMeshDataSpec mesh;
    mesh.vertex_format = std::move(format);
    mesh.stride = stride;
    for (int i = 0; i < 4; ++i)
        mesh.vertex_records.push_back(tqb_vertex_record({float(i), 0, 0}, std::array<float, 3>{0, 0, 1}));
    mesh.indices = {0, 1, 2, 2, 1, 3};
    return tqb_mesh_data_payload(mesh);
}

TqbLogicalMeshSpec whole_quad() {
    TqbLogicalMeshSpec mesh;
    mesh.mesh_data_block_id = 10;
    mesh.index_count = 6;
    mesh.vertex_count = 4;
    return mesh;
}

TEST(TqbObjectBlockFramingTest, RejectsShortFilesAndWrongMagicAsUnsupported) {
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'T', 'Q', 'B', '!'},
          std::vector<std::uint8_t>{'T', 'Q', 'B', '!', '*', '0', '0', '1', 0, 0}}) {
        const auto error = read(bytes).error();
        EXPECT_EQ(error, (NativeModelSourceError{Kind::UnsupportedFormat, std::string(kPath), ""}));
        EXPECT_EQ(error.display(), "models/a.tqb: unsupported TQB format");
    }
}

TEST(TqbObjectBlockFramingTest, HeaderSizesDecideBetweenEmptyDocumentAndErrors) {
    const auto empty = read(header_only(88));
    ASSERT_TRUE(empty) << empty.error().display();
    EXPECT_TRUE(empty->mesh_data_blocks.empty() && empty->logical_meshes.empty() && empty->nodes.empty() &&
                empty->spheres.empty() && empty->capsules.empty() && empty->oriented_boxes.empty());
    EXPECT_EQ(empty->source_path, kPath);

    const std::pair<std::size_t, std::string> cases[] = {
        {8, "truncated TQB block count"},
        {83, "truncated TQB block count"},
        {84, "TQB hierarchy starts beyond end of file"},
        {87, "TQB hierarchy starts beyond end of file"},
    };
    for (const auto& [size, detail] : cases)
        EXPECT_EQ(detail_of(header_only(size)), detail) << size;
}

TEST(TqbObjectBlockFramingTest, BadBlockFramesAreWrappedWithTheirIndex) {
    const auto sphere = tqb_sphere_payload({0, 0, 0}, 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string detail;
    };
    const Case cases[] = {
        {"empty payload", TqbFileBuilder{}.block(30, 1, "sphere", {}, 164).finish(),
         "TQB object block 0: TQB block end 164 does not follow header at 88 within file"},
        {"end past file", TqbFileBuilder{}.block(30, 1, "sphere", sphere, 1000).finish(),
         "TQB object block 0: TQB block end 1000 does not follow header at 88 within file"},
        {"count above blocks", TqbFileBuilder{}.block(30, 1, "sphere", sphere).block_count(2).finish(),
         "TQB object block 1: truncated TQB object block header"},
        {"no block at all", header_only(88, 1), "TQB object block 0: truncated TQB object block header"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail_of(c.bytes), c.detail) << c.name;
}

TEST(TqbObjectBlockFramingTest, DispatchesBlocksByTypeAndCaseInsensitiveName) {
    const auto sphere = tqb_sphere_payload({1, 2, 3}, 4);
    const auto logical = tqb_logical_mesh_payload(whole_quad(), false);
    const auto skinned = tqb_logical_mesh_payload(whole_quad(), true);
    TqbFileBuilder file;
    file.block(10, 6, "MeshData", quad_mesh_data())
        .block(11, 8, "MESHDATA", quad_mesh_data())
        .block(12, 7, "meshdata", quad_mesh_data())  // other type: skipped
        .block(13, 5, "meshdata", logical)           // named meshdata: skipped
        .block(30, 1, "SPHERE", sphere)
        .block(31, 1, "sphere1", sphere)  // skipped
        .block(32, 2, "sphere", sphere)   // skipped
        .block(33, 4, "Capsule", tqb_capsule_payload({0, 0, 0}, {0, 0, 2}, 0.5f))
        .block(34, 3, "OrientedBox", tqb_oriented_box_payload(translation_matrix(1, 2, 3), {1, 2, 3}))
        .block(40, 5, "plain", logical)
        .block(41, 8, "skinned", skinned);
    const auto document = read(file.finish());
    ASSERT_TRUE(document) << document.error().display();
    ASSERT_EQ(document->mesh_data_blocks.size(), 2u);
    EXPECT_EQ(document->mesh_data_blocks[1].block_type, 8);
    ASSERT_EQ(document->spheres.size(), 1u);
    EXPECT_EQ(document->spheres[0].name, "SPHERE");
    EXPECT_EQ(document->spheres[0].block_id, 30u);
    EXPECT_EQ(document->spheres[0].center, (TqbVec3{1, 2, 3}));
    EXPECT_EQ(document->spheres[0].radius, 4);
    EXPECT_EQ(document->spheres[0].flag_1, 2);
    ASSERT_EQ(document->capsules.size(), 1u);
    EXPECT_EQ(document->capsules[0].end, (TqbVec3{0, 0, 2}));
    ASSERT_EQ(document->oriented_boxes.size(), 1u);
    EXPECT_EQ(document->oriented_boxes[0].transform[13], 2);
    EXPECT_EQ(document->oriented_boxes[0].half_extent, (TqbVec3{1, 2, 3}));
    ASSERT_EQ(document->logical_meshes.size(), 2u);
    EXPECT_FALSE(document->logical_meshes[0].skin);
    EXPECT_TRUE(document->logical_meshes[1].skin);
}

TEST(TqbObjectBlockFramingTest, NamesAreNulPaddedUtf8ExceptForLogicalMeshes) {
    std::array<std::uint8_t, 64> bad{};
    bad[0] = 0xFF;
    TqbFileBuilder lenient;
    lenient.block(10, 6, "meshdata", quad_mesh_data());
    lenient.block_with_raw_name(40, 5, bad, tqb_logical_mesh_payload(whole_quad(), false));
    const auto document = read(lenient.finish());
    ASSERT_TRUE(document) << document.error().display();
    EXPECT_EQ(document->logical_meshes[0].name, "");

    TqbFileBuilder strict;
    strict.block_with_raw_name(7, 2, bad, {0});
    const auto error = read(strict.finish()).error();
    EXPECT_EQ(error.kind, Kind::InvalidUtf8);
    EXPECT_EQ(error.detail,
              "TQB object block 0: TQB object block name: invalid utf-8 sequence of 1 bytes from index 0");
    EXPECT_EQ(error.display(), "models/a.tqb: invalid UTF-8: " + error.detail);

    std::array<std::uint8_t, 64> full{};
    full.fill('a');
    TqbFileBuilder unterminated;
    unterminated.block_with_raw_name(30, 1, full, tqb_sphere_payload({0, 0, 0}, 1));
    EXPECT_TRUE(read(unterminated.finish())->spheres.empty());  // a 64-letter name is not "sphere"
}

TEST(TqbObjectBlockFramingTest, CollisionPayloadsNeedTheirMinimumSize) {
    struct Case {
        std::uint16_t type;
        const char* name;
        std::size_t size;
        std::string detail;
    };
    const Case cases[] = {
        {1, "sphere", 17, "TQB object block 0: truncated TQB sphere block 30"},
        {1, "sphere", 40, "<read>"},
        {4, "capsule", 29, "TQB object block 0: truncated TQB capsule block 30"},
        {4, "capsule", 30, "<read>"},
        {3, "orientedbox", 77, "TQB object block 0: truncated TQB oriented-box block 30"},
        {3, "orientedbox", 78, "<read>"},
    };
    for (const auto& c : cases) {
        const auto bytes = TqbFileBuilder{}.block(30, c.type, c.name, std::vector<std::uint8_t>(c.size, 0)).finish();
        EXPECT_EQ(detail_of(bytes), c.detail) << c.name << " " << c.size;
    }
}

TEST(TqbMeshDataTest, VertexFormatMarkersDecideTheComponents) {
    struct Case {
        std::string format;
        std::uint32_t stride;
        bool normal;
        bool diffuse;
        std::vector<std::uint8_t> sets;
        std::optional<std::uint8_t> auxiliary;
    };
    const Case cases[] = {
        {"TQRVertexPN", 24, true, false, {}, std::nullopt},
        {"TQRVertexPN", 23, false, false, {}, std::nullopt},
        {"tqrVertexPN", 24, false, false, {}, std::nullopt},
        {"TQRVertexPND", 28, true, true, {}, std::nullopt},
        {"PT3D0", 24, false, false, {}, 0},
        {"PDT3D1", 24, false, true, {}, 1},
        {"PT0T1", 28, false, false, {2, 2}, std::nullopt},
        {"PT1", 28, false, false, {}, std::nullopt},
        {"PT30T1T2T3", 28, false, false, {3, 2, 2, 2}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_tqb_vertex_format(c.format, c.stride);
        EXPECT_EQ(decoded.normal, c.normal) << c.format;
        EXPECT_EQ(decoded.diffuse, c.diffuse) << c.format;
        EXPECT_EQ(std::vector<std::uint8_t>(decoded.texture_set_components.begin(),
                                            decoded.texture_set_components.begin() + decoded.texture_set_count),
                  c.sets)
            << c.format;
        EXPECT_EQ(decoded.auxiliary_marker, c.auxiliary) << c.format;
    }
}

TEST(TqbMeshDataTest, ReadsTheComponentsThatFitTheStride) {
    TqbMeshDataSpec mesh;
    mesh.vertex_format = "TQRVertexPNDT30T1T3D2";
    mesh.stride = 24 + 4 + 12 + 4;  // room for set 0 (three values) but not for set 1
    mesh.vertex_records = {
        tqb_vertex_record({1, 2, 3}, std::array<float, 3>{0, 0, 1}, 0xFF0000FFu, {{0.25f, 0.5f, 7}})};
    mesh.indices = {0, 0, 0};
    const auto document = read(TqbFileBuilder{}.block(10, 6, "meshdata", tqb_mesh_data_payload(mesh)).finish());
    ASSERT_TRUE(document) << document.error().display();
    const auto& block = document->mesh_data_blocks.at(0);
    EXPECT_EQ(block.vertex_format, "TQRVertexPNDT30T1T3D2");
    EXPECT_EQ(block.indices, (std::vector<std::uint32_t>{0, 0, 0}));
    const auto& vertex = block.vertices.at(0);
    EXPECT_EQ(vertex.position, (TqbVec3{1, 2, 3}));
    EXPECT_EQ(vertex.normal, (TqbVec3{0, 0, 1}));
    EXPECT_EQ(vertex.diffuse, 0xFF0000FFu);
    ASSERT_EQ(vertex.texture_set_count, 1);
    EXPECT_EQ(vertex.texture_coordinates[0], (TqbTextureEntry{0.25f, 0.5f, 7}));
    EXPECT_EQ(vertex.uv(), (std::array<float, 2>{0.25f, 0.5f}));
    EXPECT_FALSE(vertex.auxiliary_vector);  // no room left for it

    TqbMeshDataSpec auxiliary;
    auxiliary.vertex_format = "PT3D0";
    auxiliary.stride = 24;
    auxiliary.vertex_records = {tqb_vertex_record({0, 0, 0}, std::array<float, 3>{4, 5, 6})};
    const auto with_auxiliary =
        read(TqbFileBuilder{}.block(10, 6, "meshdata", tqb_mesh_data_payload(auxiliary)).finish());
    ASSERT_TRUE(with_auxiliary);
    EXPECT_EQ(with_auxiliary->mesh_data_blocks[0].vertices[0].auxiliary_vector, (TqbVec3{4, 5, 6}));
    EXPECT_FALSE(with_auxiliary->mesh_data_blocks[0].vertices[0].diffuse);
}

TEST(TqbMeshDataTest, RejectsStridesCountsAndStreamsThatLeaveTheBlock) {
    TqbMeshDataSpec small_stride;
    small_stride.stride = 11;
    TqbMeshDataSpec no_vertices;
    no_vertices.primitive_kind = 3;
    TqbMeshDataSpec long_vertices;
    long_vertices.stride = 12;
    long_vertices.vertex_count = 1000;
    TqbMeshDataSpec long_indices;
    long_indices.indices = {0};
    long_indices.index_count = 2;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string detail;
    };
    const Case cases[] = {
        {"stride 11", TqbFileBuilder{}.block(10, 6, "meshdata", tqb_mesh_data_payload(small_stride)).finish(),
         "TQB object block 0: TQB vertex stride 11 is too small for positions"},
        {"vertex count past the block",
         TqbFileBuilder{}.block(10, 6, "meshdata", tqb_mesh_data_payload(long_vertices)).finish(),
         "TQB object block 0: TQB vertex stream extends beyond mesh block"},
        {"index stream one byte past the block",
         TqbFileBuilder{}.block(10, 6, "meshdata", tqb_mesh_data_payload(long_indices)).finish(),
         "TQB object block 0: TQB index stream extends beyond mesh block"},
        {"short payload at the file end",
         TqbFileBuilder{}.block(10, 6, "meshdata", std::vector<std::uint8_t>(20, 0)).finish(),
         "TQB object block 0: truncated TQB vertex format name"},
        {"short payload before more bytes",
         TqbFileBuilder{}
             .block(10, 6, "meshdata", std::vector<std::uint8_t>(20, 0))
             .block(30, 1, "sphere", tqb_sphere_payload({}, 1))
             .finish(),
         "TQB object block 0: TQB vertex stride 0 is too small for positions"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail_of(c.bytes), c.detail) << c.name;

    const auto empty = read(TqbFileBuilder{}.block(10, 6, "meshdata", tqb_mesh_data_payload(no_vertices)).finish());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->mesh_data_blocks[0].vertices.empty());
    EXPECT_EQ(empty->mesh_data_blocks[0].primitive_kind, 3);
}

TEST(TqbLogicalMeshTest, ReadsFieldsAndSkinsAndConvertsInfluences) {
    auto spec = whole_quad();
    spec.face_count = 2;
    spec.bounds_center = {1, 2, 3};
    spec.bones = {{0, 255, "root", kIdentity}, {1, 0, "arm", translation_matrix(0, 0, 1)}};
    spec.influences = {
        {{3, 255, 255, 255}, {1, 0, 0}},
        {{1, 2, 3, 4}, {0.5f, 0.25f, 0.25f}},
        {{1, 2, 3, 4}, {0.5f, 0.25f, 0.125f}},
        {{1, 255, 255, 4}, {0.5f, 0.25f, 0.125f}},
    };
    const auto document = read(TqbFileBuilder{}
                                   .block(10, 6, "meshdata", quad_mesh_data())
                                   .block(41, 8, "skinned", tqb_logical_mesh_payload(spec, true))
                                   .finish());
    ASSERT_TRUE(document) << document.error().display();
    const auto& mesh = document->logical_meshes.at(0);
    EXPECT_EQ(mesh.block_id, 41u);
    EXPECT_EQ(mesh.face_count, 2u);
    EXPECT_EQ(mesh.bounds_center, (TqbVec3{1, 2, 3}));
    ASSERT_TRUE(mesh.skin);
    ASSERT_EQ(mesh.skin->bones.size(), 2u);
    EXPECT_EQ(mesh.skin->bones[1].name, "arm");
    EXPECT_EQ(mesh.skin->bones[1].parent_bone_id, 0);
    EXPECT_EQ(mesh.skin->bones[1].transform[14], 1);
    const std::pair<std::array<float, 4>, std::array<std::uint16_t, 4>> expected[] = {
        {{1, 0, 0, 0}, {3, 0, 0, 0}},
        {{0.5f, 0.25f, 0.25f, 0}, {1, 2, 3, 4}},
        {{0.5f, 0.25f, 0.125f, 0.125f}, {1, 2, 3, 4}},
        {{0.5f, 0, 0, 0.125f}, {1, 0, 0, 4}},
    };
    ASSERT_EQ(mesh.skin->influences.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.skin->influences[i].weights, expected[i].first) << i;
        EXPECT_EQ(mesh.skin->influences[i].joints, expected[i].second) << i;
    }

    TqbLogicalMeshSpec bare = whole_quad();
    const auto empty_skin = read(TqbFileBuilder{}
                                     .block(10, 6, "meshdata", quad_mesh_data())
                                     .block(41, 8, "skinned", tqb_logical_mesh_payload(bare, true))
                                     .finish());
    ASSERT_TRUE(empty_skin);
    EXPECT_TRUE(empty_skin->logical_meshes[0].skin->bones.empty());
    EXPECT_TRUE(empty_skin->logical_meshes[0].skin->influences.empty());
}

TEST(TqbLogicalMeshTest, RejectsShortBlocksAndTables) {
    auto exact = tqb_logical_mesh_payload(whole_quad(), false);
    auto short_fields = exact;
    short_fields.pop_back();
    auto bones = whole_quad();
    bones.bone_count = 1;
    auto influences = whole_quad();
    influences.influence_count = 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> payload;
        std::uint16_t type;
        std::string detail;
    };
    const Case cases[] = {
        {"45 bytes", exact, 5, "<read>"},
        {"44 bytes", short_fields, 5, "TQB object block 1: truncated TQB logical mesh block"},
        {"missing bone", tqb_logical_mesh_payload(bones, true), 8, "TQB object block 1: truncated TQB skin bone table"},
        {"missing influence", tqb_logical_mesh_payload(influences, true), 8,
         "TQB object block 1: truncated TQB skin influence table"},
    };
    for (const auto& c : cases) {
        const auto bytes =
            TqbFileBuilder{}.block(10, 6, "meshdata", quad_mesh_data()).block(41, c.type, "m", c.payload).finish();
        EXPECT_EQ(detail_of(bytes), c.detail) << c.name;
    }
}

TEST(TqbLogicalMeshTest, CrossChecksRangesAgainstTheMeshDataBlock) {
    TqbMeshDataSpec fourteen;
    fourteen.stride = 12;
    for (int i = 0; i < 14; ++i)
        fourteen.vertex_records.push_back(tqb_vertex_record({0, 0, 0}));
    fourteen.indices = {0, 1, 2, 5, 6, 7};
    const auto with = [&](auto change) {
        TqbLogicalMeshSpec spec;
        spec.mesh_data_block_id = 10;
        spec.index_count = 3;
        spec.vertex_count = 3;
        change(spec);
        return TqbFileBuilder{}
            .block(41, 5, "m", tqb_logical_mesh_payload(spec, false))
            .block(10, 6, "meshdata", tqb_mesh_data_payload(fourteen))
            .finish();
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string detail;
    };
    const Case cases[] = {
        {"valid", with([](auto&) {}), "<read>"},
        {"missing block", with([](auto& s) { s.mesh_data_block_id = 99; }),
         "TQB logical mesh block 41 references missing mesh-data block 99"},
        {"vertex range", with([](auto& s) { s.vertex_start = 10, s.vertex_count = 5; }),
         "TQB logical mesh block 41 vertex range 10..15 exceeds mesh-data block 10 vertex count 14"},
        {"vertex overflow", with([](auto& s) { s.vertex_start = UINT32_MAX, s.vertex_count = 1; }),
         "TQB logical mesh block 41 vertex range overflows"},
        {"index range", with([](auto& s) { s.index_start = 4; }),
         "TQB logical mesh block 41 index range 4..7 exceeds mesh-data block 10 index count 6"},
        {"index overflow", with([](auto& s) { s.index_start = UINT32_MAX; }),
         "TQB logical mesh block 41 index range overflows"},
        {"absolute indices", with([](auto& s) { s.index_start = 3, s.vertex_start = 5; }),
         "TQB logical mesh block 41 index 5 exceeds its vertex count 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail_of(c.bytes), c.detail) << c.name;

    // With two blocks of one id the first decides.
    TqbMeshDataSpec two = fourteen;
    two.vertex_records.resize(2);
    const auto first_wins = TqbFileBuilder{}
                                .block(10, 6, "meshdata", tqb_mesh_data_payload(two))
                                .block(10, 6, "meshdata", tqb_mesh_data_payload(fourteen))
                                .block(41, 5, "m", tqb_logical_mesh_payload(whole_quad(), false))
                                .finish();
    EXPECT_EQ(detail_of(first_wins),
              "TQB logical mesh block 41 vertex range 0..4 exceeds mesh-data block 10 vertex count 2");
}

TEST(TqbHierarchyTest, FlattensInPreOrderWithWorldTransformsAndDetailOrdinals) {
    TqbFileBuilder file;
    file.block(10, 6, "meshdata", quad_mesh_data()).block(40, 5, "m", tqb_logical_mesh_payload(whole_quad(), false));
    auto root = tqb_node(1, 2, "lod");  // 0
    root.transform = translation_matrix(0, 0, 1);
    root.child = 1;
    root.sibling = 7;
    file.node(root);
    auto high = tqb_node(2, 1, "high");  // 1
    high.sibling = 2;
    file.node(high);
    auto middle = tqb_node(3, 1, "middle");  // 2
    middle.child = 3;
    middle.sibling = 6;
    middle.transform = translation_matrix(1, 0, 0);
    file.node(middle);
    auto link = tqb_node(4, 3, "link");  // 3
    link.mesh_block_id = 40;
    link.material_name = "materials/skin";
    link.sibling = 4;
    link.transform = translation_matrix(0, 2, 0);
    file.node(link);
    auto nested = tqb_node(5, 2, "nested");  // 4
    nested.child = 5;
    file.node(nested);
    file.node(tqb_node(6, 1, "nested child"));         // 5
    file.node(tqb_node(7, 1, "low"));                  // 6
    auto second_root = tqb_node(8, 7, "second root");  // 7
    second_root.transform = translation_matrix(5, 0, 0);
    file.node(second_root);

    const auto document = read(file.finish());
    ASSERT_TRUE(document) << document.error().display();
    const auto& nodes = document->nodes;
    std::vector<std::string> names;
    for (const auto& node : nodes)
        names.push_back(node.name);
    EXPECT_EQ(names, (std::vector<std::string>{"lod", "high", "middle", "link", "nested", "nested child", "low",
                                               "second root"}));
    const std::optional<std::size_t> parents[] = {std::nullopt, 0, 0, 2, 2, 4, 0, std::nullopt};
    const std::optional<std::uint32_t> ordinals[] = {std::nullopt, 0, 1, 1, 1, 0, 2, std::nullopt};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].parent, parents[i]) << i;
        EXPECT_EQ(nodes[i].lod_ordinal, ordinals[i]) << i;
    }
    EXPECT_EQ(nodes[3].world_transform, translation_matrix(1, 2, 1));
    EXPECT_EQ(nodes[7].world_transform, nodes[7].local_transform);
    EXPECT_EQ(nodes[3].kind, (TqbNodeKind{TqbNodeKind::MeshLink{40, "materials/skin"}}));
    EXPECT_EQ(nodes[7].kind, (TqbNodeKind{TqbNodeKind::Unsupported{7}}));
}

TEST(TqbHierarchyTest, ReadsBillboardsAndAttachments) {
    TqbFileBuilder file;
    file.block(10, 6, "meshdata", quad_mesh_data()).block(40, 5, "m", tqb_logical_mesh_payload(whole_quad(), false));
    auto billboard = tqb_node(1, 4, "board");
    billboard.billboard_mode = 2;
    billboard.mesh_block_id = 40;
    billboard.material_name = "materials/leaf";
    billboard.sibling = 1;
    file.node(billboard);
    auto joint = tqb_node(2, 5, "hand");
    joint.descriptor_count = 3;
    joint.attached_resource_name = "Bip01 R Hand";
    joint.sibling = 2;
    file.node(joint);
    auto particles = tqb_node(3, 6, "smoke");
    particles.attached_resource_name = "effects/smoke";
    file.node(particles);
    const auto document = read(file.finish());
    ASSERT_TRUE(document) << document.error().display();
    EXPECT_EQ(document->nodes[0].kind, (TqbNodeKind{TqbNodeKind::Billboard{2, 40, "materials/leaf"}}));
    EXPECT_EQ(document->nodes[1].kind, (TqbNodeKind{TqbNodeKind::JointAttachment{"Bip01 R Hand"}}));
    EXPECT_EQ(document->nodes[2].kind, (TqbNodeKind{TqbNodeKind::ParticleAttachment{"effects/smoke"}}));
}

TEST(TqbHierarchyTest, LinksZeroOrNegativeAreNoneAndOthersMustStayInTheFile) {
    TqbFileBuilder file;
    auto node = tqb_node(1, 1, "root");
    node.raw_child = 0x80000000u;
    node.raw_sibling = 0;
    file.node(node);
    EXPECT_EQ(read(file.finish())->nodes.size(), 1u);

    TqbFileBuilder outside;
    outside.node(tqb_node(1, 1, "root"));
    const auto length = static_cast<std::uint32_t>(outside.finish().size());
    auto pointing = tqb_node(1, 1, "root");
    pointing.raw_child = length;
    TqbFileBuilder pointing_file;
    pointing_file.node(pointing);
    EXPECT_EQ(detail_of(pointing_file.finish()),
              fmt::format("TQB hierarchy child offset {} is outside the file", length));
}

TEST(TqbHierarchyTest, RejectsCyclesSharedSubtreesTruncationAndMissingMeshes) {
    const auto self_cycle = [] {
        TqbFileBuilder file;
        auto node = tqb_node(1, 1, "root");
        node.child = 0;
        file.node(node);
        return file;
    }();
    const auto shared = [] {
        TqbFileBuilder file;
        auto a = tqb_node(1, 1, "a");
        a.child = 2;
        a.sibling = 1;
        file.node(a);
        auto b = tqb_node(2, 1, "b");
        b.child = 2;
        file.node(b);
        file.node(tqb_node(3, 1, "shared"));
        return file;
    }();
    const auto missing_mesh = [] {
        TqbFileBuilder file;
        auto board = tqb_node(9, 4, "board");
        board.mesh_block_id = 77;
        file.node(board);
        return file;
    }();
    const auto truncated_link = [] {
        TqbFileBuilder file;
        auto link = tqb_node(9, 3, "link");
        file.node(link);
        auto bytes = file.finish();
        bytes.resize(88 + 200);
        return bytes;
    }();
    const auto truncated_billboard = [] {
        TqbFileBuilder file;
        file.node(tqb_node(9, 4, "board"));
        auto bytes = file.finish();
        bytes.resize(88 + 300);
        return bytes;
    }();
    const auto cut_mesh_link_field = [] {
        TqbFileBuilder file;
        file.node(tqb_node(9, 3, "link"));
        auto bytes = file.finish();
        bytes.resize(88 + 150);
        return bytes;
    }();
    const auto bad_node_name = [] {
        TqbFileBuilder file;
        file.node(tqb_node(9, 1, "\xFF"));
        return file.finish();
    }();
    const auto truncated_attachment = [] {
        TqbFileBuilder file;
        auto joint = tqb_node(9, 5, "joint");
        joint.descriptor_count = 1000;
        file.node(joint);
        auto bytes = file.finish();
        bytes.resize(88 + 400);
        return bytes;
    }();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string detail;
    };
    const Case cases[] = {
        {"self cycle", self_cycle.finish(), "TQB hierarchy contains a cycle or repeated node at 88"},
        {"shared subtree", shared.finish(),
         fmt::format("TQB hierarchy contains a cycle or repeated node at {}", shared.node_offset(2))},
        {"missing mesh", missing_mesh.finish(), "TQB hierarchy node 9 references missing logical mesh block 77"},
        {"144 bytes", header_only(88 + 144), "truncated TQB hierarchy node at 88"},
        {"mesh link 200 bytes", truncated_link, "truncated TQB mesh-link node at 88"},
        {"attachment name", truncated_attachment, "truncated TQB attached resource name"},
        {"billboard 300 bytes", truncated_billboard, "truncated TQB billboard node at 88"},
        {"mesh-link field", cut_mesh_link_field, "truncated TQB mesh-link block ID"},
        {"node name", bad_node_name, "TQB hierarchy node name: invalid utf-8 sequence of 1 bytes from index 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail_of(c.bytes), c.detail) << c.name;
    EXPECT_EQ(read(header_only(88 + 145))->nodes.size(), 1u);  // an all-zero node of type 0
}

TEST(TqbHierarchyTest, LongChainsOfFirstChildrenDoNotExhaustTheStack) {
    TqbFileBuilder file;
    constexpr std::size_t kDepth = 20000;
    for (std::size_t i = 0; i < kDepth; ++i) {
        auto node = tqb_node(static_cast<std::uint32_t>(i), 1, "n");
        if (i + 1 < kDepth)
            node.child = i + 1;
        file.node(node);
    }
    const auto document = read(file.finish());
    ASSERT_TRUE(document) << document.error().display();
    EXPECT_EQ(document->nodes.size(), kDepth);
    EXPECT_EQ(document->nodes.back().parent, kDepth - 2);
}

TEST(TqbModelDocumentTest, ReadsTheBuilderModelAndShowsErrorsByVariant) {
    const auto document = read(simple_tqb_model(3, true));
    ASSERT_TRUE(document) << document.error().display();
    EXPECT_EQ(document->mesh_data_blocks[0].vertices.size(), 8u);
    EXPECT_EQ(document->nodes.size(), 2u);

    const NativeModelSourceError error{Kind::InvalidData, "m.tqb", "truncated x"};
    EXPECT_EQ(error.display(), "m.tqb: invalid TQB data: truncated x");
    EXPECT_EQ(error.debug(), "InvalidData { source_path: \"m.tqb\", detail: \"truncated x\" }");
}

}  // namespace
}  // namespace kelvane_game_assets::model_source::teal_quill_tqb_source
