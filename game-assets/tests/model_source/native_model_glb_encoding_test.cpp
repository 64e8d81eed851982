#include "game-assets/model_source/native_model_glb_encoding.hpp"

#include <cstring>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/gltf/gltf_loader.hpp"
#include "game-assets/model/native_model_asset_loading.hpp"
#include "testing/gltf/glb_builder.hpp"

namespace kelvane_game_assets::model_source::native_model_glb_encoding {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using native_geometry::LoweredNativeGeometry;
using native_geometry::LoweredNativeMesh;
using native_geometry::ValidatedVertex;

std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

nlohmann::json json_of(const std::vector<std::uint8_t>& glb) {
    const std::uint32_t length = u32_at(glb, 12);
    return nlohmann::json::parse(std::string(glb.begin() + 20, glb.begin() + 20 + length));
}

std::vector<std::byte> as_bytes(const std::vector<std::uint8_t>& glb) {
    std::vector<std::byte> out(glb.size());
    std::memcpy(out.data(), glb.data(), glb.size());
    return out;
}

LoweredNativeMesh triangle_mesh(std::string_view material = "materials/a") {
    LoweredNativeMesh mesh;
    const native_geometry::Vec3 positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, -1}};
    for (const auto& position : positions) {
        ValidatedVertex vertex;
        vertex.position = position;
        vertex.normal = {0, 0, 1};
        vertex.uv[0] = native_geometry::Vec2{position[0], position[1]};
        mesh.vertices.push_back(vertex);
    }
    mesh.indices = {0, 1, 2};
    mesh.primitives.push_back({stable_id_from_name(material), 0, 3, false});
    return mesh;
}

LoweredNativeGeometry geometry(std::string name, LoweredNativeMesh mesh) {
    return {std::move(name), std::move(mesh), {}};
}

TEST(NativeModelGlbEncodingTest, WritesTheContainerAndTheVertexStreams) {
    auto mesh = triangle_mesh();
    mesh.vertices[1].colour = native_geometry::Vec4{0.5f, 0.5f, 0.5f, 1};
    mesh.vertices[0].uv[1] = native_geometry::Vec2{0.25f, 0.75f};
    const auto glb = encode_native_model_glb({geometry("m.tqb#geometry/tqb_00000000", mesh)});
    ASSERT_TRUE(glb) << glb->size();
    EXPECT_EQ(u32_at(*glb, 0), 0x46546C67u);
    EXPECT_EQ(u32_at(*glb, 4), 2u);
    EXPECT_EQ(u32_at(*glb, 8), glb->size());
    EXPECT_EQ(u32_at(*glb, 12) % 4, 0u);

    const auto json = json_of(*glb);
    EXPECT_EQ(json["asset"]["generator"], "Kelvane");
    const auto& attributes = json["meshes"][0]["primitives"][0]["attributes"];
    std::vector<std::string> keys;
    for (const auto& [key, value] : attributes.items())
        keys.push_back(key);
    EXPECT_EQ(keys.size(), 8u);  // no uv2 and no skin
    EXPECT_FALSE(attributes.contains("__UV_2"));
    EXPECT_FALSE(attributes.contains("JOINTS_0"));
    const auto& position = json["accessors"][attributes["POSITION"].get<int>()];
    EXPECT_EQ(position["min"], nlohmann::json::array({0, 0, -1}));
    EXPECT_EQ(position["max"], nlohmann::json::array({1, 2, 0}));
    EXPECT_EQ(json["meshes"][0]["extras"], nlohmann::json::parse(R"({"kelvaneLods":[]})"));
    EXPECT_EQ(json["meshes"][0]["name"], "m.tqb#geometry/tqb_00000000");
    EXPECT_EQ(json["meshes"][0]["primitives"][0]["extras"], nlohmann::json::parse(R"({"flatShaded":false})"));
    EXPECT_EQ(json["materials"][0]["name"],
              kelvane_game_data::stable_id::stable_id_to_hex(stable_id_from_name("materials/a")));

    // Fallbacks: TEXCOORD_1 repeats uv0 where uv1 is missing, COLOR_0 is white where colour is missing.
    const auto settings = model::native_model_asset_loading::native_model_gltf_settings();
    auto document = engine::read_gltf_unstored(as_bytes(*glb), settings);
    ASSERT_TRUE(document) << document.error().message;
    EXPECT_EQ(document->named_meshes.count("m.tqb#geometry/tqb_00000000"), 1u);
    kelvane_testing::gltf::save_for_validation("native_model_triangle", as_bytes(*glb));
}

TEST(NativeModelGlbEncodingTest, PadsChunksToFourBytes) {
    NativeGlbEncoder encoder;
    const std::uint8_t six[] = {1, 2, 3, 4, 5, 6};
    append_buffer_view(encoder, six, ViewTarget::None);
    const auto glb = finish_glb(encoder);
    ASSERT_TRUE(glb);
    const std::uint32_t json_length = u32_at(*glb, 12);
    EXPECT_EQ(json_length % 4, 0u);
    EXPECT_EQ(u32_at(*glb, 20 + json_length), 8u);
    EXPECT_EQ(u32_at(*glb, 24 + json_length), 0x004E4942u);
    EXPECT_EQ((*glb)[glb->size() - 1], 0);
    EXPECT_EQ(json_of(*glb)["buffers"][0]["byteLength"], 6);
}

TEST(NativeModelGlbEncodingTest, SharesMaterialsAndWritesUv2WithFallbacks) {
    auto first = triangle_mesh("materials/shared");
    first.primitives.push_back({stable_id_from_name("materials/other"), 0, 3, true});
    auto second = triangle_mesh("materials/shared");
    second.vertices[2].uv[2] = native_geometry::Vec2{9, 9};
    const auto glb = encode_native_model_glb({geometry("a", first), geometry("b", second)});
    ASSERT_TRUE(glb);
    const auto json = json_of(*glb);
    EXPECT_EQ(json["materials"].size(), 2u);
    EXPECT_EQ(json["meshes"][1]["primitives"][0]["material"], 0);
    EXPECT_EQ(json["meshes"][0]["primitives"][1]["extras"]["flatShaded"], true);
    EXPECT_TRUE(json["meshes"][1]["primitives"][0]["attributes"].contains("__UV_2"));
    EXPECT_EQ(json["scenes"].size(), 2u);
    EXPECT_EQ(json["scene"], 0);
}

TEST(NativeModelGlbEncodingTest, RejectsEmptyMeshesBadRangesAndHalfSkins) {
    auto exact = triangle_mesh();
    auto past = triangle_mesh();
    past.primitives[0].first_index = 1;
    auto half_skin = triangle_mesh();
    for (auto& vertex : half_skin.vertices)
        vertex.weights = native_geometry::Vec4{1, 0, 0, 0};
    half_skin.vertices[0].joints = std::array<std::uint16_t, 4>{0, 0, 0, 0};
    const std::pair<LoweredNativeMesh, const char*> cases[] = {
        {LoweredNativeMesh{}, "model mesh has no vertices"},
        {exact, nullptr},
        {past, "submesh range exceeds index buffer"},
        {half_skin, "model vertices have incomplete skin bindings"},
    };
    for (const auto& [mesh, message] : cases) {
        NativeGlbEncoder encoder;
        const auto encoded = encode_model_mesh(encoder, mesh);
        if (message == nullptr) {
            EXPECT_TRUE(encoded);
            continue;
        }
        ASSERT_FALSE(encoded) << message;
        EXPECT_EQ(encoded.error(), (GlbLoweringError{GlbLoweringError::Kind::InvalidValue, message}));
    }
}

TEST(NativeModelGlbEncodingTest, SkinnedGeometriesGetJointNodesAndASkinTheEngineReads) {
    auto mesh = triangle_mesh();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        mesh.vertices[i].weights = native_geometry::Vec4{1, 0, 0, 0};
        mesh.vertices[i].joints = std::array<std::uint16_t, 4>{static_cast<std::uint16_t>(i % 2), 0, 0, 0};
    }
    native_geometry::LoweredNativeSkin skin;
    skin.skeleton_id = stable_id_from_name("m.tqb.__skeleton/tqb_00000000");
    native_geometry::NativeSkinJoint root;
    root.name = "root";
    root.inverse_bind_matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto tip = root;
    tip.name = "tip";
    tip.translation = {0, 1, 0};
    tip.parent = 0;
    tip.inverse_bind_matrix[13] = -1;
    skin.joints = {root, tip};
    const LoweredNativeGeometry skinned{"m.tqb#geometry/tqb_00000000", mesh, skin};
    const auto glb = encode_native_model_glb({skinned});
    ASSERT_TRUE(glb);
    const auto json = json_of(*glb);
    EXPECT_EQ(json["nodes"][2]["extras"]["kelvaneSkeleton"],
              kelvane_game_data::stable_id::stable_id_to_hex(skin.skeleton_id));
    EXPECT_EQ(json["nodes"][0]["children"], nlohmann::json::array({1}));

    auto document =
        engine::read_gltf_unstored(as_bytes(*glb), model::native_model_asset_loading::native_model_gltf_settings());
    ASSERT_TRUE(document) << document.error().message;
    ASSERT_EQ(document->skins.size(), 1u);
    EXPECT_EQ(document->skins[0].joints, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(document->nodes[1].transform.translation, glm::vec3(0, 1, 0));
    EXPECT_EQ(document->nodes[2].skin, 0u);
    kelvane_testing::gltf::save_for_validation("native_model_skinned", as_bytes(*glb));
}

}  // namespace
}  // namespace kelvane_game_assets::model_source::native_model_glb_encoding
