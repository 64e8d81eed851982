#include <stdexcept>

#include <gtest/gtest.h>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_block_readers.hpp"
#include "testing/native_models/nif_builder.hpp"

namespace kelvane_game_assets::model_source::netimmerse_nif_source {
namespace {

using kelvane_testing::native_models::ByteWriter;
using kelvane_testing::native_models::kNoBlock;
using kelvane_testing::native_models::nif_av_object;
using kelvane_testing::native_models::nif_geometry_data;
using kelvane_testing::native_models::nif_node_payload;
using kelvane_testing::native_models::nif_object_net;
using kelvane_testing::native_models::nif_sample_payload;
using kelvane_testing::native_models::nif_text;
using kelvane_testing::native_models::nif_time_controller;
using kelvane_testing::native_models::NifGeometryDataSpec;
using Tag = NetImmerseBlockKindTag;
using Kind = NetImmerseSourceError::Kind;

constexpr std::uint32_t kV4 = 0x04000002;
constexpr std::uint32_t kV10_0_1_0 = 0x0A000100;
constexpr std::uint32_t kV10_0_1_2 = 0x0A000102;
constexpr std::uint32_t kV10_0_1_3 = 0x0A000103;
constexpr std::uint32_t kV10_1 = 0x0A010000;
constexpr std::uint32_t kV10_2 = 0x0A020000;

struct BlockRead {
    std::vector<std::uint8_t> bytes;
    tl::expected<NetImmerseBlockKind, NetImmerseSourceError> kind;
    std::uint64_t consumed = 0;

    std::string detail() const { return kind ? "read" : kind.error().detail; }
};

BlockRead read_block(std::string_view type_name, std::uint32_t version, std::vector<std::uint8_t> payload) {
    BlockRead read;
    read.bytes = std::move(payload);
    NativeSourceReader reader{read.bytes, 0, "models/a.nif"};
    read.kind = read_nif_block_kind(reader, version, type_name);
    read.consumed = reader.cursor;
    return read;
}

BlockRead read_block(std::string_view type_name, std::uint32_t version, ByteWriter& w) {
    return read_block(type_name, version, w.take());
}

template <Tag T>
const auto& record(const BlockRead& read) {
    const auto* found = read.kind ? read.kind->template get_if<T>() : nullptr;
    if (found == nullptr) {
        throw std::runtime_error("block not read as the expected kind: " + read.detail());
    }
    return *found;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// ---- Scene graph, lights and geometry objects

TEST(NetImmerseSceneBlocksTest, EmptyNodeIs82BytesWithEmptyLists) {
    const auto read = read_block("NiNode", kV4, nif_node_payload("", {}));
    EXPECT_EQ(read.consumed, 82u);
    const auto& node = record<Tag::NiNode>(read);
    EXPECT_TRUE(node.child_refs.empty());
    EXPECT_TRUE(node.effect_refs.empty());
    EXPECT_TRUE(node.av_object.property_refs.empty());
    EXPECT_EQ(node.av_object.collision_object_ref, kNoBlock);
    EXPECT_EQ(node.av_object.scale, 1.0f);
}

TEST(NetImmerseSceneBlocksTest, BillboardModeFollowsTheVersion) {
    struct Case {
        std::uint32_t version;
        std::uint16_t flags;
        std::uint32_t mode;
        std::uint64_t size;
    };
    const Case cases[] = {
        {0x04000002, 0xC700, 7, 82},
        {0x0A000100, 0xE700, 7, 82},
        {0x0A010000, 0xE700, 2, 84},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        nif_av_object(w, "", {}, 0xE700);
        w.u32(0).u32(0).u16(2);
        const auto read = read_block("NiBillboardNode", c.version, w);
        const auto& billboard = record<Tag::NiBillboardNode>(read);
        EXPECT_EQ(billboard.node.av_object.flags, c.flags) << c.version;
        EXPECT_EQ(billboard.billboard_mode, c.mode) << c.version;
        EXPECT_EQ(read.consumed, c.size) << c.version;
    }
}

TEST(NetImmerseSceneBlocksTest, LevelOfDetailNodeReadsRangesBefore10_1AndADataReferenceFrom10_1) {
    const auto old_read = read_block("NiLODNode", kV10_0_1_0, nif_sample_payload("NiLODNode", kV10_0_1_0));
    const auto& old_lod = record<Tag::NiLODNode>(old_read);
    EXPECT_FALSE(old_lod.switch_node.switch_flags);
    EXPECT_TRUE(old_lod.lod_center);
    EXPECT_EQ(old_lod.lod_levels, (std::vector<NetImmerseLodRange>{{0, 10}, {10, 50}}));
    EXPECT_FALSE(old_lod.lod_level_data_ref);

    const auto new_read = read_block("NiLODNode", kV10_1, nif_sample_payload("NiLODNode", kV10_1));
    const auto& new_lod = record<Tag::NiLODNode>(new_read);
    EXPECT_EQ(new_lod.switch_node.switch_flags, 1);
    EXPECT_FALSE(new_lod.lod_center);
    EXPECT_TRUE(new_lod.lod_levels.empty());
    EXPECT_EQ(new_lod.lod_level_data_ref, kNoBlock);
    EXPECT_EQ(new_lod.switch_node.node.child_refs, (std::vector<NifBlockRef>{1, 2}));
}

TEST(NetImmerseSceneBlocksTest, LightsShareTheLightRecordAndThePointLightAddsAttenuation) {
    const auto payload = nif_sample_payload("NiAmbientLight", kV4);
    const auto ambient = read_block("NiAmbientLight", kV4, payload);
    const auto directional = read_block("NiDirectionalLight", kV4, payload);
    EXPECT_EQ(record<Tag::NiAmbientLight>(ambient).light, record<Tag::NiDirectionalLight>(directional).light);
    EXPECT_NE(*ambient.kind, *directional.kind);
    const auto point = read_block("NiPointLight", kV4, nif_sample_payload("NiPointLight", kV4));
    const auto& light = record<Tag::NiPointLight>(point);
    EXPECT_EQ(light.light.av_object.object.name, "Light");
    EXPECT_FLOAT_EQ(light.quadratic_attenuation, 0.01f);
}

TEST(NetImmerseSceneBlocksTest, GeometryShaderIsReadWhenItsByteIsNotZero) {
    for (const std::uint8_t has_shader : {0, 2}) {
        ByteWriter w;
        nif_av_object(w, "Shape");
        w.u32(1).u32(kNoBlock).u8(has_shader);
        if (has_shader != 0) {
            nif_text(w, "Leaf");
            w.u32(9);
        }
        const auto read = read_block("NiTriShape", kV4, w);
        const auto& geometry = record<Tag::NiTriShape>(read).geometry;
        EXPECT_EQ(read.consumed, read.bytes.size());
        EXPECT_EQ(geometry.shader.has_value(), has_shader != 0);
        if (geometry.shader) {
            EXPECT_EQ(*geometry.shader, (NetImmerseNiGeometryShader{"Leaf", 9}));
        }
    }
}

TEST(NetImmerseSceneBlocksTest, BadCountsAndNamesFailWithTheFieldLabel) {
    ByteWriter huge_properties;
    nif_object_net(huge_properties, "");
    huge_properties.u16(0).floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1}).u32(0xFFFFFFFF).u32(1);
    const auto properties = read_block("NiNode", kV4, huge_properties);
    EXPECT_EQ(properties.detail(), "truncated NiAVObject property ref");

    ByteWriter bad_name;
    bad_name.u32(3).u8('a').u8(0xE2).u8('b');
    const auto name = read_block("NiNode", kV4, bad_name);
    ASSERT_FALSE(name.kind);
    EXPECT_EQ(name.kind.error().kind, Kind::InvalidUtf8);
    EXPECT_EQ(name.kind.error().detail, "NiObjectNET name: invalid utf-8 sequence of 1 bytes from index 1");
}

// ---- Properties, textures and pixels

TEST(NetImmerseTextureBlocksTest, TexturingPropertyReadsAllSevenSlotsWhateverTheTextureCount) {
    ByteWriter w;
    nif_object_net(w, "");
    w.u16(0).u32(2).u32(1).u8(0).u8(0).u8(2).u32(4).u32(0).u32(0).u32(1).u16(0xFFFF).u16(2);
    w.u8(0).u8(0).u8(0).u8(0).u32(2).u8(0).u8(1).u32(5).u32(0).u32(0).u32(0).u16(0).u16(0).u32(3);
    const auto read = read_block("NiTexturingProperty", kV4, w);
    const auto& texturing = record<Tag::NiTexturingProperty>(read);
    EXPECT_EQ(read.consumed, read.bytes.size());
    EXPECT_EQ(texturing.texture_count, 1u);
    EXPECT_FALSE(texturing.base_texture);
    EXPECT_EQ(texturing.detail_texture, (NetImmerseTextureSlot{4, 0, 0, 1, -1, 2}));
    ASSERT_EQ(texturing.shader_textures.size(), 2u);
    EXPECT_EQ(texturing.shader_textures[0], NetImmerseShaderTextureSlot{});
    EXPECT_EQ(texturing.shader_textures[1].map_index, 3u);
    EXPECT_EQ(texturing.shader_textures[1].texture->source_ref, 5u);
}

TEST(NetImmerseTextureBlocksTest, SourceTextureLayoutFollowsTheExternalByteAndTheVersion) {
    struct Case {
        std::uint32_t version;
        std::uint8_t external;
        std::optional<std::uint8_t> use_internal;
        bool file_name;
        std::optional<NifBlockRef> pixel_data_ref;
    };
    const Case cases[] = {
        {kV10_0_1_0, 0, 0, false, std::nullopt},
        {kV10_1, 0, std::nullopt, false, 9},
        {kV10_0_1_0, 1, std::nullopt, true, std::nullopt},
        {kV10_0_1_0, 2, std::nullopt, false, 9},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        nif_object_net(w, "");
        w.u8(c.external);
        if (c.use_internal) {
            w.u8(*c.use_internal);
        }
        if (c.file_name) {
            nif_text(w, "bark.dds");
        }
        if (c.pixel_data_ref) {
            w.u32(*c.pixel_data_ref);
        }
        w.u32(6).u32(1).u32(3).u8(1);
        const auto read = read_block("NiSourceTexture", c.version, w);
        const auto& texture = record<Tag::NiSourceTexture>(read);
        EXPECT_EQ(read.consumed, read.bytes.size());
        EXPECT_EQ(texture.use_internal, c.use_internal);
        EXPECT_EQ(texture.file_name.has_value(), c.file_name);
        EXPECT_EQ(texture.pixel_data_ref, c.pixel_data_ref);
        EXPECT_EQ(texture.pixel_layout, 6u);
        EXPECT_EQ(texture.is_static, 1);
    }
}

TEST(NetImmerseTextureBlocksTest, VersionGatedFieldsOfEffectsAndPixels) {
    const auto effect_old = read_block("NiTextureEffect", kV10_1, nif_sample_payload("NiTextureEffect", kV10_1));
    const auto effect_new = read_block("NiTextureEffect", kV10_2, nif_sample_payload("NiTextureEffect", kV10_2));
    EXPECT_EQ(record<Tag::NiTextureEffect>(effect_old).ps2_k, -1);
    EXPECT_FALSE(record<Tag::NiTextureEffect>(effect_new).ps2_l);
    EXPECT_EQ(effect_old.consumed, effect_new.consumed + 4);

    const auto pixels_old = read_block("NiPixelData", kV10_0_1_0, nif_sample_payload("NiPixelData", kV10_0_1_0));
    const auto pixels_new = read_block("NiPixelData", kV10_1, nif_sample_payload("NiPixelData", kV10_1));
    EXPECT_FALSE(record<Tag::NiPixelData>(pixels_old).pixel_format.tiling);
    EXPECT_EQ(record<Tag::NiPixelData>(pixels_new).pixel_format.tiling, 0u);
    EXPECT_EQ(pixels_new.consumed, pixels_old.consumed + 4);
    const auto& pixels = record<Tag::NiPixelData>(pixels_old);
    EXPECT_EQ(pixels.pixel_format.old_fast_compare, (std::array<std::uint8_t, 8>{8, 8, 8, 8, 0, 0, 0, 0}));
    EXPECT_EQ(pixels.mipmaps, (std::vector<NetImmerseMipMap>{{2, 2, 0}}));
    EXPECT_EQ(pixels.pixel_data.size(), 16u);
}

TEST(NetImmerseTextureBlocksTest, ShortPropertiesNameTheirField) {
    ByteWriter fast_compare;
    fast_compare.u32(1).u32(0).u32(0).u32(0).u32(0).u32(32).u8(1).u8(2).u8(3);
    ByteWriter huge_pixels;
    huge_pixels.u32(1).u32(0).u32(0).u32(0).u32(0).u32(32).u32(0).u32(0).u32(kNoBlock).u32(0).u32(4);
    huge_pixels.u32(0xFFFFFFFF).u8(1);
    struct Case {
        const char* type;
        std::vector<std::uint8_t> payload;
        std::string detail;
    };
    const Case cases[] = {
        {"NiPixelData", fast_compare.take(), "truncated NiPixelFormat fast compare"},
        {"NiPixelData", huge_pixels.take(), "truncated NiPixelData pixels"},
        {"NiShadeProperty", cut(nif_sample_payload("NiShadeProperty", kV4), 1), "truncated NiShadeProperty flags"},
        {"NiWireframeProperty", cut(nif_sample_payload("NiWireframeProperty", kV4), 2),
         "truncated NiWireframeProperty flags"},
        {"NiStencilProperty", cut(nif_sample_payload("NiStencilProperty", kV4), 1),
         "truncated NiStencilProperty draw mode"},
        {"NiTexturingProperty", cut(nif_sample_payload("NiTexturingProperty", kV4), 48), "truncated base texture"},
        {"NiStringExtraData", cut(nif_sample_payload("NiStringExtraData", kV4), 1),
         "truncated NiStringExtraData string data"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_block(c.type, kV4, c.payload).detail(), c.detail) << c.type;
    }
}

TEST(NetImmerseExtraDataTest, ValuesAreKeptAsRead) {
    ByteWriter boolean;
    nif_text(boolean, "On");
    boolean.u8(2);
    EXPECT_TRUE(record<Tag::NiBooleanExtraData>(read_block("NiBooleanExtraData", kV4, boolean)).value);
    ByteWriter integer;
    nif_text(integer, "");
    integer.u32(0xFFFFFFFF);
    EXPECT_EQ(record<Tag::NiIntegerExtraData>(read_block("NiIntegerExtraData", kV4, integer)).value, 0xFFFFFFFFu);
    ByteWriter empty;
    empty.u32(0).u32(0);
    const auto strings = read_block("NiStringExtraData", kV4, empty);
    EXPECT_EQ(record<Tag::NiStringExtraData>(strings), NetImmerseNiStringExtraData{});
    EXPECT_EQ(strings.consumed, 8u);
}

// ---- Geometry data

TEST(NetImmerseGeometryDataTest, PresenceBytesAndTheUvSetCount) {
    ByteWriter w;
    w.u16(2).u8(0).u8(0x41).u8(0).u8(2).floats({0, 0, 1, 0, 0, 1}).floats({1, 2, 3, 4}).u8(0);
    w.floats({0, 0, 1, 1}).u16(0x1234).u16(0).u32(0).u16(0);
    const auto read = read_block("NiTriShapeData", kV4, w);
    const auto& geometry = record<Tag::NiTriShapeData>(read).geometry;
    EXPECT_EQ(read.consumed, read.bytes.size());
    EXPECT_FALSE(geometry.vertices);
    EXPECT_EQ(geometry.num_vertices, 2);
    EXPECT_EQ(geometry.num_uv_sets, 0x41);
    ASSERT_TRUE(geometry.normals);
    EXPECT_EQ(geometry.normals->size(), 2u);
    EXPECT_EQ(geometry.uv_sets, (std::vector<std::vector<NifUv>>{{{0, 0}, {1, 1}}}));
    EXPECT_EQ(geometry.consistency_flags, 0x1234);

    ByteWriter no_vertices;
    no_vertices.u16(0).u8(1).u8(2).u8(0).u8(0).floats({0, 0, 0, 0}).u8(0).u16(0).u16(0).u32(0).u16(0);
    const auto empty = record<Tag::NiTriShapeData>(read_block("NiTriShapeData", kV4, no_vertices)).geometry;
    EXPECT_EQ(empty.vertices, std::vector<NifVec3>{});
    EXPECT_EQ(empty.uv_sets, (std::vector<std::vector<NifUv>>{{}, {}}));
}

TEST(NetImmerseGeometryDataTest, TriangleAndPointPresenceBytesHaveTheirOwnVersionGates) {
    const NifGeometryDataSpec geometry{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {}};
    auto shape = [&](std::uint32_t version, bool with_byte, std::uint8_t has) {
        ByteWriter w;
        nif_geometry_data(w, geometry);
        w.u16(1).u32(5);
        if (with_byte) {
            w.u8(has);
        }
        if (!with_byte || has != 0) {
            w.u16(0).u16(1).u16(2);
        }
        w.u16(1).u16(0);
        return read_block("NiTriShapeData", version, w);
    };
    const auto old_shape = shape(kV10_0_1_2, false, 0);
    EXPECT_EQ(record<Tag::NiTriShapeData>(old_shape).triangles, (std::vector<NifTriangle>{{0, 1, 2}}));
    EXPECT_EQ(record<Tag::NiTriShapeData>(old_shape).num_triangle_points, 5u);
    const auto absent = shape(kV10_1, true, 0);
    EXPECT_FALSE(record<Tag::NiTriShapeData>(absent).triangles);
    EXPECT_EQ(record<Tag::NiTriShapeData>(absent).match_groups, std::vector<NetImmerseMatchGroup>(1));
    EXPECT_EQ(absent.consumed, absent.bytes.size());

    auto strips = [&](std::uint32_t version, bool with_byte, std::uint8_t has) {
        ByteWriter w;
        nif_geometry_data(w, geometry);
        w.u16(1).u16(2).u16(3).u16(0);
        if (with_byte) {
            w.u8(has);
        }
        if (!with_byte || has != 0) {
            w.u16(0).u16(1).u16(2);
        }
        return read_block("NiTriStripsData", version, w);
    };
    const auto old_strips = strips(kV10_0_1_2, false, 0);
    EXPECT_EQ(record<Tag::NiTriStripsData>(old_strips).points,
              (std::vector<std::vector<std::uint16_t>>{{0, 1, 2}, {}}));
    const auto no_points = strips(kV10_0_1_3, true, 0);
    EXPECT_FALSE(record<Tag::NiTriStripsData>(no_points).points);
    EXPECT_EQ(no_points.consumed, no_points.bytes.size());
}

TEST(NetImmerseGeometryDataTest, ShortListsNameTheirField) {
    const NifGeometryDataSpec geometry{{{0, 0, 0}}, {}, {}, {}};
    ByteWriter strips;
    nif_geometry_data(strips, geometry);
    strips.u16(3).u16(3).u16(1).u16(1).u16(2).u16(0).u16(0).u16(0);
    ByteWriter groups;
    nif_geometry_data(groups, geometry);
    groups.u16(0).u32(0).u16(1).u16(3).u16(0);
    const std::vector<std::uint8_t> ten(10);
    NativeSourceReader reader{ten, 0, "models/a.nif"};
    EXPECT_EQ(read_nif_triangle_list(reader, 2, "SkinPartition triangle").error().detail,
              "truncated SkinPartition triangle");
    EXPECT_EQ(read_block("NiTriStripsData", kV4, strips).detail(), "truncated NiTriStripsData point");
    EXPECT_EQ(read_block("NiTriShapeData", kV4, groups).detail(), "truncated NiTriShapeData match group vertex");
}

// ---- Skinning

TEST(NetImmerseSkinBlocksTest, PartitionReferencesSitOnOppositeSidesOf10_1) {
    const auto old_instance = read_block("NiSkinInstance", kV10_0_1_2, nif_sample_payload("NiSkinInstance", 0));
    EXPECT_FALSE(record<Tag::NiSkinInstance>(old_instance).skin_partition_ref);
    EXPECT_EQ(record<Tag::NiSkinInstance>(old_instance).skeleton_root_ref, 0u);
    const auto new_instance = read_block("NiSkinInstance", kV10_1, nif_sample_payload("NiSkinInstance", kV10_1));
    EXPECT_EQ(record<Tag::NiSkinInstance>(new_instance).skin_partition_ref, 2u);

    const auto old_data = read_block("NiSkinData", kV10_0_1_2, nif_sample_payload("NiSkinData", 0));
    EXPECT_EQ(record<Tag::NiSkinData>(old_data).skin_partition_ref, 2u);
    const auto new_data = read_block("NiSkinData", kV10_1, nif_sample_payload("NiSkinData", kV10_1));
    EXPECT_FALSE(record<Tag::NiSkinData>(new_data).skin_partition_ref);
    EXPECT_EQ(record<Tag::NiSkinData>(new_data).bones[0].vertex_weights,
              (std::vector<NetImmerseNiSkinWeight>{{0, 1.0f}}));
}

TEST(NetImmerseSkinBlocksTest, VertexWeightsAreReadOnlyWhenTheSkinHasThem) {
    for (const std::uint8_t has_weights : {0, 3}) {
        ByteWriter w;
        w.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).u32(2).u8(has_weights);
        w.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).u16(has_weights ? 1 : 5);
        if (has_weights) {
            w.u16(4).f32(0.5f);
        }
        w.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}).u16(0);
        const auto read = read_block("NiSkinData", kV10_1, w);
        const auto& skin = record<Tag::NiSkinData>(read);
        EXPECT_EQ(read.consumed, read.bytes.size());
        EXPECT_EQ(skin.has_vertex_weights, has_weights != 0);
        ASSERT_EQ(skin.bones.size(), 2u);
        EXPECT_EQ(skin.bones[0].vertex_weights.size(), has_weights ? 1u : 0u);
        EXPECT_TRUE(skin.bones[1].vertex_weights.empty());
    }
}

TEST(NetImmerseSkinBlocksTest, PartitionFacesAndPerVertexLists) {
    // Two strips win over the triangle count.
    ByteWriter strips;
    strips.u32(1).u16(2).u16(10).u16(0).u16(2).u16(0).u8(0).u8(0).u16(3).u16(1).u8(1);
    strips.u16(0).u16(1).u16(2).u16(3).u8(0);
    const auto with_strips = read_block("NiSkinPartition", kV10_1, strips);
    const auto& strip_partition = record<Tag::NiSkinPartition>(with_strips).partitions.at(0);
    EXPECT_EQ(with_strips.consumed, with_strips.bytes.size());
    EXPECT_EQ(strip_partition.strips, (std::vector<std::vector<std::uint16_t>>{{0, 1, 2}, {3}}));
    EXPECT_TRUE(strip_partition.triangles.empty());
    EXPECT_TRUE(strip_partition.vertex_map.empty());
    EXPECT_FALSE(strip_partition.bone_indices);

    // No faces; no weights per vertex gives empty lists that take no bytes.
    ByteWriter no_faces;
    no_faces.u32(1).u16(3).u16(1).u16(0).u16(1).u16(0).u8(1).u16(0).u16(1).u16(2).u8(1).u16(3).u8(0).u8(1);
    const auto without_faces = read_block("NiSkinPartition", kV10_1, no_faces);
    const auto& partition = record<Tag::NiSkinPartition>(without_faces).partitions.at(0);
    EXPECT_EQ(without_faces.consumed, without_faces.bytes.size());
    EXPECT_EQ(partition.strip_lengths, std::vector<std::uint16_t>{3});
    EXPECT_TRUE(partition.strips.empty());
    EXPECT_EQ(partition.vertex_weights, (std::vector<std::vector<float>>(3)));
    EXPECT_EQ(partition.bone_indices, (std::vector<std::vector<std::uint8_t>>(3)));

    ByteWriter none;
    none.u32(0);
    EXPECT_TRUE(record<Tag::NiSkinPartition>(read_block("NiSkinPartition", kV10_1, none)).partitions.empty());

    const auto sample = read_block("NiSkinPartition", kV4, nif_sample_payload("NiSkinPartition", kV4));
    const auto& old_partition = record<Tag::NiSkinPartition>(sample).partitions.at(0);
    EXPECT_EQ(old_partition.triangles, (std::vector<NifTriangle>{{0, 1, 2}}));
    EXPECT_EQ(old_partition.vertex_weights, (std::vector<std::vector<float>>{{1}, {1}, {1}}));
}

TEST(NetImmerseSkinBlocksTest, EmptyPerVertexListsCannotOutgrowTheFile) {
    ByteWriter w;
    constexpr std::uint32_t kPartitions = 200;
    w.u32(kPartitions);
    for (std::uint32_t i = 0; i < kPartitions; ++i) {
        w.u16(0xFFFF).u16(0).u16(0).u16(0).u16(0).u8(0).u8(1).u8(0).u8(1);
    }
    EXPECT_EQ(read_block("NiSkinPartition", kV10_1, w).detail(),
              "SkinPartition vertex weight lists exceed what the file can describe");
}

// ---- Morph and collision

TEST(NetImmerseMorphAndCollisionTest, MorphKeysFollowTheirInterpolation) {
    struct Case {
        std::uint32_t code;
        std::size_t floats_per_key;
    };
    for (const auto& c : {Case{1, 2}, Case{2, 4}, Case{3, 5}, Case{9, 2}}) {
        ByteWriter w;
        w.u32(1).u32(1).u8(0).u32(2).u32(c.code);
        for (std::size_t i = 0; i < 2 * c.floats_per_key; ++i) {
            w.f32(float(i));
        }
        w.floats({1, 2, 3});
        const auto read = read_block("NiMorphData", kV4, w);
        EXPECT_EQ(read.consumed, read.bytes.size()) << c.code;
        EXPECT_EQ(record<Tag::NiMorphData>(read).morphs.at(0).keys.size(), 2u);
    }
    ByteWriter no_keys;
    no_keys.u32(1).u32(3).u8(1).u32(0).u32(2).floats({0, 0, 0, 1, 1, 1, 2, 2, 2});
    const auto read = read_block("NiMorphData", kV4, no_keys);
    EXPECT_EQ(read.consumed, read.bytes.size());
    EXPECT_EQ(record<Tag::NiMorphData>(read).morphs.at(0).interpolation, 2u);
}

TEST(NetImmerseMorphAndCollisionTest, BoundingVolumesByTypeCode) {
    struct Case {
        const char* name;
        std::uint32_t version;
        std::uint8_t use_abv;
        std::vector<std::uint8_t> volume;
        std::size_t volume_index;  // 6 for none
    };
    auto volume = [](auto write) {
        ByteWriter w;
        write(w);
        return w.take();
    };
    const Case cases[] = {
        {"no ABV", kV4, 0, {}, 6},
        {"ABV 2 is none", kV4, 2, {}, 6},
        {"sphere", kV4, 1, volume([](ByteWriter& w) {
             w.u32(0).floats({0, 0, 0, 1});
         }),
         0},
        {"capsule", kV10_1, 1, volume([](ByteWriter& w) {
             w.u32(2).floats({0, 0, 0, 0, 0, 1, 2, 0.5f});
         }),
         2},
        {"half space", kV4, 1, volume([](ByteWriter& w) {
             w.u32(5).floats({0, 0, 1, 0, 1, 2, 3});
         }),
         4},
        {"unknown code", kV4, 1, volume([](ByteWriter& w) { w.u32(3); }), 5},
        {"union of sphere and box", kV4, 1, volume([](ByteWriter& w) {
             w.u32(4).u32(2).u32(0).floats({0, 0, 0, 1}).u32(1);
             w.floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3});
         }),
         3},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        w.u32(0).u32(1);
        if (c.version >= kV10_1) {
            w.u32(2);
        }
        w.u8(c.use_abv).bytes(c.volume);
        const auto read = read_block("NiCollisionData", c.version, w);
        const auto& collision = record<Tag::NiCollisionData>(read);
        EXPECT_EQ(read.consumed, read.bytes.size()) << c.name;
        EXPECT_EQ(collision.collision_mode.has_value(), c.version >= kV10_1) << c.name;
        EXPECT_EQ(collision.bounding_volume ? collision.bounding_volume->volume.index() : 6, c.volume_index) << c.name;
    }
}

TEST(NetImmerseMorphAndCollisionTest, DeepOrShortUnionsFail) {
    ByteWriter deep;
    deep.u32(0).u32(0).u8(1);
    for (int i = 0; i < 1000; ++i) {
        deep.u32(4).u32(1);
    }
    EXPECT_EQ(read_block("NiCollisionData", kV4, deep).detail(),
              "NiCollisionData bounding volume nesting is deeper than 64 levels");
    ByteWriter short_union;
    short_union.u32(0).u32(0).u8(1).u32(4).u32(2).u32(0).floats({0, 0, 0, 1}).u32(1).floats({0, 0});
    EXPECT_EQ(read_block("NiCollisionData", kV4, short_union).detail(), "truncated NiCollisionData bounding volume");
}

// ---- Particles

TEST(NetImmerseParticleBlocksTest, ParticleDataListsFollowTheVertexCount) {
    ByteWriter w;
    nif_geometry_data(w, NifGeometryDataSpec{});
    w.f32(1).u16(2).u8(1).u8(1);
    const auto read = read_block("NiParticlesData", kV4, w);
    const auto& particles = record<Tag::NiParticlesData>(read);
    EXPECT_EQ(read.consumed, read.bytes.size());
    EXPECT_EQ(particles.sizes, std::vector<float>{});
    EXPECT_EQ(particles.rotations, std::vector<NifQuad32>{});

    const auto sample = read_block("NiParticleMeshesData", kV4, nif_sample_payload("NiParticleMeshesData", kV4));
    const auto& meshes = record<Tag::NiParticleMeshesData>(sample);
    EXPECT_EQ(meshes.particles.sizes->size(), 3u);
    EXPECT_EQ(meshes.particles.rotations->size(), 3u);
    EXPECT_EQ(meshes.particles.num_active, 2);
}

TEST(NetImmerseParticleBlocksTest, ModifiersHaveTheirFixedSizes) {
    struct Case {
        const char* type;
        std::uint64_t size;
    };
    for (const auto& c : {Case{"NiGravity", 44}, Case{"NiParticleRotation", 25}, Case{"NiParticleGrowFade", 16},
                          Case{"NiPlanarCollider", 74}, Case{"NiParticleColorModifier", 12}}) {
        const auto payload = nif_sample_payload(c.type, kV4);
        ASSERT_EQ(payload.size(), c.size) << c.type;
        EXPECT_EQ(read_block(c.type, kV4, payload).consumed, c.size) << c.type;
    }
    const auto collider = read_block("NiPlanarCollider", kV4, nif_sample_payload("NiPlanarCollider", kV4));
    EXPECT_FALSE(record<Tag::NiPlanarCollider>(collider).collider.spawn_on_collide);
    EXPECT_TRUE(record<Tag::NiPlanarCollider>(collider).collider.die_on_collide);
    EXPECT_EQ(read_block("NiPlanarCollider", kV4, cut(nif_sample_payload("NiPlanarCollider", kV4), 1)).detail(),
              "truncated NiPlanarCollider plane");
    ByteWriter mesh_modifier;
    mesh_modifier.u32(kNoBlock).u32(0).u32(0);
    const auto meshes = read_block("NiParticleMeshModifier", kV4, mesh_modifier);
    EXPECT_TRUE(record<Tag::NiParticleMeshModifier>(meshes).particle_mesh_refs.empty());
    EXPECT_EQ(meshes.consumed, 12u);
}

TEST(NetImmerseParticleBlocksTest, SystemControllerReadsItsParticleRecords) {
    const auto sample = nif_sample_payload("NiParticleSystemController", kV4);
    EXPECT_EQ(sample.size(), 154u + 40u);
    const auto read = read_block("NiParticleSystemController", kV4, sample);
    const auto& controller = record<Tag::NiParticleSystemController>(read);
    EXPECT_EQ(controller.particles.size(), 1u);
    EXPECT_EQ(controller.emit_flags, 0x0401);
    EXPECT_EQ(controller.trailer, 0);

    // The particle count is at offset 137; make it 3 and cut the file inside the second particle record.
    std::vector<std::uint8_t> three(sample.begin(), sample.begin() + 141 + 40 + 10);
    three[137] = 3;
    EXPECT_EQ(read_block("NiParticleSystemController", kV4, three).detail(), "truncated NiParticleInfo velocity");
    EXPECT_EQ(read_block("NiParticleSystemController", kV4, cut(sample, 1)).detail(),
              "truncated NiParticleSystemController trailer");
}

// ---- Keys

TEST(NetImmerseKeyDataTest, KeyGroupSizesFollowTheInterpolationCode) {
    struct Case {
        const char* type;
        std::uint32_t code;
        std::size_t bytes_per_key;
    };
    const Case cases[] = {
        {"NiFloatData", 1, 8}, {"NiFloatData", 2, 16}, {"NiFloatData", 3, 20}, {"NiPosData", 2, 40},
        {"NiPosData", 3, 28},  {"NiColorData", 3, 32}, {"NiColorData", 2, 52}, {"NiColorData", 5, 20},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        w.u32(2).u32(c.code).zeros(2 * c.bytes_per_key);
        const auto read = read_block(c.type, kV4, w);
        EXPECT_EQ(read.consumed, 8 + 2 * c.bytes_per_key) << c.type << " " << c.code;
    }
    ByteWriter color;
    color.u32(1).u32(3).zeros(32);
    const auto key = record<Tag::NiColorData>(read_block("NiColorData", kV4, color)).data.keys.at(0);
    EXPECT_FALSE(key.forward);
    ByteWriter empty;
    empty.u32(0);
    const auto none = read_block("NiFloatData", kV4, empty);
    EXPECT_EQ(none.consumed, 4u);
    EXPECT_FALSE(record<Tag::NiFloatData>(none).data.interpolation);
    const auto floats = record<Tag::NiFloatData>(read_block("NiFloatData", kV4, nif_sample_payload("NiFloatData", 0)));
    EXPECT_EQ(floats.data.keys.at(1).forward, 0.0f);
}

TEST(NetImmerseKeyDataTest, KeyframeRotationsByType) {
    auto keyframe = [](std::uint32_t version, std::uint32_t count, std::uint32_t type, bool order) {
        ByteWriter w;
        w.u32(count);
        if (count != 0) {
            w.u32(type);
        }
        if (order) {
            w.f32(1);
        }
        if (type == 4) {
            w.u32(0).u32(1).u32(1).floats({0, 1}).u32(0);
        } else {
            for (std::uint32_t i = 0; i < count; ++i) {
                w.zeros(type == 2 ? 52 : 20);
            }
        }
        w.u32(0).u32(0);
        return read_block("NiKeyframeData", version, w);
    };
    const auto with_order = keyframe(kV10_1, 5, 4, true);
    const auto& xyz = record<Tag::NiKeyframeData>(with_order);
    EXPECT_EQ(with_order.consumed, with_order.bytes.size());
    EXPECT_EQ(xyz.order, 1.0f);
    EXPECT_EQ(xyz.xyz_rotations.size(), 3u);
    EXPECT_TRUE(xyz.quaternion_keys.empty());
    const auto without_order = keyframe(0x0A010001, 5, 4, false);
    EXPECT_EQ(without_order.consumed, without_order.bytes.size());
    EXPECT_FALSE(record<Tag::NiKeyframeData>(without_order).order);

    const auto quadratic = keyframe(kV4, 2, 2, false);
    EXPECT_EQ(quadratic.consumed, quadratic.bytes.size());
    EXPECT_TRUE(record<Tag::NiKeyframeData>(quadratic).quaternion_keys.at(1).backward);
    const auto none = keyframe(kV4, 0, 0, false);
    EXPECT_EQ(none.consumed, 12u);
    EXPECT_FALSE(record<Tag::NiKeyframeData>(none).rotation_type);
}

TEST(NetImmerseKeyDataTest, VisibilityAndUvData) {
    const auto vis = read_block("NiVisData", kV4, nif_sample_payload("NiVisData", kV4));
    EXPECT_EQ(vis.consumed, 4u + 2 * 5);
    EXPECT_EQ(record<Tag::NiVisData>(vis).keys, (std::vector<NetImmerseByteKey>{{0, 1}, {1, 0}}));
    const auto uv = read_block("NiUVData", kV4, nif_sample_payload("NiUVData", kV4));
    EXPECT_EQ(record<Tag::NiUVData>(uv).groups.size(), 4u);
    ByteWriter short_uv;
    short_uv.u32(0).u32(2).u32(1).floats({0, 1});
    EXPECT_EQ(read_block("NiUVData", kV4, short_uv).detail(), "truncated NiUVData group 1");
}

// ---- Controllers, sequences and text keys

TEST(NetImmerseControllerTest, ControllerSizesFollowTheVersion) {
    struct Case {
        const char* type;
        std::uint32_t version;
        std::uint64_t size;
    };
    const Case cases[] = {
        {"NiUVController", kV4, 32},
        {"NiMaterialColorController", kV10_0_1_2, 30},
        {"NiMaterialColorController", kV10_1, 34},
        {"NiGeomMorpherController", kV10_0_1_2, 31},
        {"NiGeomMorpherController", kV10_0_1_3, 33},
        {"NiAlphaController", kV4, 30},
    };
    for (const auto& c : cases) {
        const auto read = read_block(c.type, c.version, nif_sample_payload(c.type, c.version));
        EXPECT_TRUE(read.kind) << c.type;
        EXPECT_EQ(read.consumed, c.size) << c.type << " " << c.version;
    }
    const auto old_color = read_block("NiMaterialColorController", kV10_0_1_2,
                                      nif_sample_payload("NiMaterialColorController", kV10_0_1_2));
    EXPECT_EQ(record<Tag::NiMaterialColorController>(old_color).target_color, 3u);
    const auto morpher =
        read_block("NiGeomMorpherController", kV10_0_1_2, nif_sample_payload("NiGeomMorpherController", kV10_0_1_2));
    EXPECT_FALSE(record<Tag::NiGeomMorpherController>(morpher).morpher_flags);
    EXPECT_EQ(record<Tag::NiGeomMorpherController>(morpher).always_update, 1);
}

TEST(NetImmerseControllerTest, BoneLodControllerReadsOneNodeGroupPerLevel) {
    ByteWriter w;
    nif_time_controller(w);
    w.u32(0).u32(2).u32(7).u32(1).u32(4).u32(0).u32(0).u32(0);
    const auto read = read_block("NiBoneLODController", kV4, w);
    const auto& controller = record<Tag::NiBoneLODController>(read);
    EXPECT_EQ(read.consumed, read.bytes.size());
    EXPECT_EQ(controller.node_groups, (std::vector<std::vector<NifBlockRef>>{{4}, {}}));
    EXPECT_TRUE(controller.shape_groups.empty());
}

TEST(NetImmerseControllerTest, SequencesAbove10_1FailBeforeReading) {
    const auto payload = nif_sample_payload("NiControllerSequence", kV10_1);
    const auto read = read_block("NiControllerSequence", kV10_1, payload);
    EXPECT_EQ(record<Tag::NiControllerSequence>(read).controlled_blocks,
              (std::vector<NetImmerseControlledBlock>{{"Bip01 Head", 2}}));
    const auto newer = read_block("NiControllerSequence", 0x0A010001, payload);
    EXPECT_EQ(newer.detail(), "NiControllerSequence version 0x0a010001 uses an unsupported controlled-block layout");
    EXPECT_EQ(newer.consumed, 0u);
}

TEST(NetImmerseControllerTest, TextKeyValues) {
    ByteWriter empty_value;
    nif_text(empty_value, "");
    empty_value.u32(1).f32(0.5f).u32(0);
    EXPECT_EQ(record<Tag::NiTextKeyExtraData>(read_block("NiTextKeyExtraData", kV4, empty_value)).keys,
              (std::vector<NetImmerseTextKey>{{0.5f, ""}}));
    ByteWriter bad_value;
    nif_text(bad_value, "");
    bad_value.u32(1).f32(0).u32(1).u8(0xFF);
    const auto read = read_block("NiTextKeyExtraData", kV4, bad_value);
    ASSERT_FALSE(read.kind);
    EXPECT_EQ(read.kind.error().kind, Kind::InvalidUtf8);
    EXPECT_EQ(read.detail(), "NiTextKeyExtraData key value: invalid utf-8 sequence of 1 bytes from index 0");
}

}  // namespace
}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
