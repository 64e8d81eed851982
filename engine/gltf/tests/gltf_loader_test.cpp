#include "engine/gltf/gltf_loader.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/gltf/tests/gltf_test_app.hpp"
#include "testing/gltf/glb_builder.hpp"

namespace {

using gltf_test::GltfApp;
using kelvane_testing::gltf::GlbBuilder;
using kelvane_testing::gltf::save_for_validation;

constexpr engine::MeshVertexAttribute kUv2{"Vertex_Uv_2", 8, engine::VertexFormat::Float32x2};
constexpr engine::MeshVertexAttribute kBiomeIndex{"Vertex_BiomeIndex", 11, engine::VertexFormat::Uint32};

template <class T>
std::vector<T> values_of(const engine::Mesh& mesh, std::uint32_t id) {
    const engine::MeshAttributeData* data = mesh.attribute(id);
    if (!data)
        return {};
    std::vector<T> out(data->count);
    std::memcpy(out.data(), data->bytes.data(), data->bytes.size());
    return out;
}

TEST(GltfLoader, LoadsMeshesMaterialsNodesAndScenesAsLabelledSubAssets) {
    const auto bytes = kelvane_testing::gltf::triangle_glb().finish();
    save_for_validation("triangle", bytes);
    GltfApp app;
    app.memory.insert("models/triangle.glb", bytes);
    auto handle = app.server().load<engine::Gltf>("models/triangle.glb");
    ASSERT_TRUE(app.finish_load(handle)) << app.failure(handle.untyped());

    const engine::Gltf& gltf = *app.world().resource<engine::Assets<engine::Gltf>>().get(handle.id());
    ASSERT_EQ(gltf.scenes.size(), 1u);
    ASSERT_EQ(gltf.meshes.size(), 1u);
    ASSERT_EQ(gltf.materials.size(), 1u);
    EXPECT_EQ(gltf.named_scenes.at("main"), 0u);
    EXPECT_EQ(gltf.named_meshes.at("triangle"), 0u);
    EXPECT_EQ(gltf.named_materials.at("clay"), 0u);
    EXPECT_EQ(gltf.named_nodes.at("body"), 0u);
    EXPECT_EQ(gltf.default_scene, 0u);
    ASSERT_EQ(gltf.nodes.size(), 1u);
    EXPECT_EQ(gltf.nodes[0].transform.translation, glm::vec3(1, 2, 3));

    // Each sub-asset is reachable by its label.
    auto scene = app.server().load<engine::GltfScene>("models/triangle.glb#Scene0");
    auto gltf_mesh = app.server().load<engine::GltfMesh>("models/triangle.glb#Mesh0");
    ASSERT_TRUE(app.finish_load(scene));
    ASSERT_TRUE(app.finish_load(gltf_mesh));
    EXPECT_EQ(app.world().resource<engine::Assets<engine::GltfMesh>>().get(gltf_mesh.id())->name, "triangle");
    auto primitive = app.server().load<engine::Mesh>("models/triangle.glb#Mesh0/Primitive0");
    ASSERT_TRUE(app.finish_load(primitive));
    const engine::Mesh& mesh = *app.world().resource<engine::Assets<engine::Mesh>>().get(primitive.id());
    EXPECT_EQ(mesh.vertex_count(), 3u);
    EXPECT_EQ(values_of<glm::vec2>(mesh, engine::Mesh::ATTRIBUTE_UV_0.id)[1], glm::vec2(1, 1));
    ASSERT_TRUE(mesh.indices().has_value());
    EXPECT_EQ(mesh.indices()->size(), 3u);

    // glTF colour factors are linear; the material holds them as colours.
    auto material = app.server().load<engine::StandardMaterial>("models/triangle.glb#Material0");
    ASSERT_TRUE(app.finish_load(material));
    const auto& clay = *app.world().resource<engine::Assets<engine::StandardMaterial>>().get(material.id());
    const engine::Color expected = engine::Color::linear_rgba(1.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_NEAR(clay.base_color.green, expected.green, 1e-5f);
    EXPECT_NEAR(clay.base_color.blue, expected.blue, 1e-5f);
}

enum class BiomeType { U16, U32, Float };

// A strip whose vertices also carry two application attributes and one nobody declared.
std::vector<std::byte> strip_with_custom_attributes(BiomeType biome_type) {
    GlbBuilder glb;
    const int position = glb.add_vec3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true);
    const int uv2 = glb.add_vec2({{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1.0f}});
    const int biome = biome_type == BiomeType::Float ? glb.add_floats({3, 4, 5}, "SCALAR")
                      : biome_type == BiomeType::U32 ? glb.add_u32({3, 4, 5})
                                                     : glb.add_u16({3, 4, 5});
    const int other = glb.add_floats({9, 9, 9}, "SCALAR");
    const int mesh = glb.push(
        "meshes",
        {{"primitives",
          {{{"attributes", {{"POSITION", position}, {"_UV_2", uv2}, {"_BIOME_INDEX", biome}, {"_OTHER", other}}}}}}});
    glb.push("nodes", {{"mesh", mesh}});
    glb.push("scenes", {{"nodes", {0}}});
    return glb.finish();
}

TEST(GltfLoader, ReadsDeclaredCustomAttributesUnderTheirOwnIdentities) {
    // glTF allows 16-bit integers in vertex attributes; 32-bit ones are not valid glTF (so that file is not left for
    // the validator) but converted terrain writes them, so they are read too.
    const auto u16 = strip_with_custom_attributes(BiomeType::U16);
    save_for_validation("custom_attributes", u16);
    engine::GltfPlugin plugin;
    plugin.add_custom_vertex_attribute("UV_2", kUv2).add_custom_vertex_attribute("BIOME_INDEX", kBiomeIndex);
    GltfApp app(std::move(plugin));
    app.memory.insert("u16.glb", u16);
    app.memory.insert("u32.glb", strip_with_custom_attributes(BiomeType::U32));
    for (const char* path : {"u16.glb#Mesh0/Primitive0", "u32.glb#Mesh0/Primitive0"}) {
        auto primitive = app.server().load<engine::Mesh>(path);
        ASSERT_TRUE(app.finish_load(primitive)) << app.failure(primitive.untyped());
        const engine::Mesh& mesh = *app.world().resource<engine::Assets<engine::Mesh>>().get(primitive.id());

        EXPECT_EQ(values_of<glm::vec2>(mesh, 8)[1], glm::vec2(0.75f, 0.5f)) << path;
        EXPECT_EQ(values_of<std::uint32_t>(mesh, 11), (std::vector<std::uint32_t>{3, 4, 5})) << path;
        EXPECT_EQ(mesh.attribute(11)->attribute, kBiomeIndex) << path;
        EXPECT_EQ(mesh.attributes().size(), 3u) << path << ": position and the two declared ones; not _OTHER";
    }
}

TEST(GltfLoader, LoadSettingsAddAttributesForOneLoadAndWrongFormatsFail) {
    GltfApp app;  // the plugin declares none
    app.memory.insert("strip.glb", strip_with_custom_attributes(BiomeType::U16));
    app.memory.insert("float_biome.glb", strip_with_custom_attributes(BiomeType::Float));
    const auto declare = [](engine::GltfLoaderSettings& s) {
        s.custom_vertex_attributes.emplace("BIOME_INDEX", kBiomeIndex);
    };

    auto plain = app.server().load<engine::Mesh>("strip.glb#Mesh0/Primitive0");
    ASSERT_TRUE(app.finish_load(plain));
    EXPECT_EQ(app.world().resource<engine::Assets<engine::Mesh>>().get(plain.id())->attribute(11), nullptr);

    auto declared = app.server().load_with_settings<engine::Gltf, engine::GltfLoaderSettings>("strip.glb", declare);
    ASSERT_TRUE(app.finish_load(declared));
    const engine::Gltf& gltf = *app.world().resource<engine::Assets<engine::Gltf>>().get(declared.id());
    const auto* mesh =
        app.world().resource<engine::Assets<engine::GltfMesh>>().get(gltf.meshes[0].typed<engine::GltfMesh>()->id());
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(app.world().resource<engine::Assets<engine::Mesh>>().get(mesh->primitives[0].mesh.id())->attribute(11),
              nullptr);

    // Floats cannot be read as an unsigned-integer attribute.
    auto wrong = app.server().load_with_settings<engine::Gltf, engine::GltfLoaderSettings>("float_biome.glb", declare);
    EXPECT_FALSE(app.finish_load(wrong));
    EXPECT_NE(app.failure(wrong.untyped()).find("_BIOME_INDEX cannot be read as Vertex_BiomeIndex"), std::string::npos)
        << app.failure(wrong.untyped());
}

TEST(GltfLoader, ReadsSkinsWithTheirJointsAndInverseBindMatrices) {
    const auto bytes = kelvane_testing::gltf::skinned_strip_glb(4).finish();
    save_for_validation("skinned_strip", bytes);
    GltfApp app;
    app.memory.insert("strip.glb", bytes);
    auto handle = app.server().load<engine::Gltf>("strip.glb");
    ASSERT_TRUE(app.finish_load(handle)) << app.failure(handle.untyped());
    const engine::Gltf& gltf = *app.world().resource<engine::Assets<engine::Gltf>>().get(handle.id());

    ASSERT_EQ(gltf.skins.size(), 1u);
    EXPECT_EQ(gltf.skins[0].joints, (std::vector<std::size_t>{1, 2}));
    ASSERT_EQ(gltf.skins[0].inverse_bind_matrices.size(), 2u);
    EXPECT_EQ(gltf.skins[0].inverse_bind_matrices[1][3], glm::vec4(0, -1, 0, 1));
    EXPECT_EQ(gltf.nodes[0].skin, 0u);

    auto primitive = app.server().load<engine::Mesh>("strip.glb#Mesh0/Primitive0");
    ASSERT_TRUE(app.finish_load(primitive));
    const engine::Mesh& mesh = *app.world().resource<engine::Assets<engine::Mesh>>().get(primitive.id());
    const auto joints = values_of<glm::u16vec4>(mesh, engine::Mesh::ATTRIBUTE_JOINT_INDEX.id);
    ASSERT_EQ(joints.size(), 10u);
    EXPECT_EQ(joints.front().x, 0);
    EXPECT_EQ(joints.back().x, 1);
    EXPECT_EQ(values_of<glm::vec4>(mesh, engine::Mesh::ATTRIBUTE_JOINT_WEIGHT.id)[0], glm::vec4(1, 0, 0, 0));
}

// Clip files made from classic animations hold one top-level node per joint, named with the joint's lower-cased
// name: their curves are addressed by the one-name path, the id a model's joint gets from its own name alone.
TEST(GltfLoader, ClipsOfTopLevelJointNodesAddressEachJointByItsOwnName) {
    GlbBuilder glb;
    glb.push("nodes", {{"name", "bip01"}});
    glb.push("nodes", {{"name", "bip01 spine"}});
    glb.push("scenes", {{"nodes", {0, 1}}});
    glb.json()["scene"] = 0;
    const int times = glb.add_floats({0.0f, 1.0f}, "SCALAR", 0, true);
    const int steps = glb.add_floats({0, 0, 0, 0, 2, 0}, "VEC3", 0);
    glb.push("animations", {{"name", "walk"},
                            {"samplers", {{{"input", times}, {"output", steps}, {"interpolation", "LINEAR"}}}},
                            {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}}}}});
    const std::vector<std::byte> bytes = glb.finish();
    save_for_validation("top_level_joint_clip", bytes);

    GltfApp app;
    app.memory.insert("walk.glb", bytes);
    auto clip_handle = app.server().load<engine::AnimationClip>("walk.glb#Animation0");
    ASSERT_TRUE(app.finish_load(clip_handle)) << app.failure(clip_handle.untyped());
    const engine::AnimationClip& clip =
        *app.world().resource<engine::Assets<engine::AnimationClip>>().get(clip_handle.id());
    const auto* spine = clip.curves_for(engine::AnimationTargetId::from_name("bip01 spine"));
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ((*spine)[0].sample_vec3(0.5f), glm::vec3(0, 1, 0));
    const std::string nested[] = {"bip01", "bip01 spine"};
    EXPECT_EQ(clip.curves_for(engine::AnimationTargetId::from_names(nested)), nullptr);
}

TEST(GltfLoader, AChannelOnAnUnnamedNodeAnimatesThatNodeAlone) {
    // Two unnamed top-level nodes, each with an unnamed child; the channel moves the second child.
    GlbBuilder glb;
    glb.push("nodes", {{"children", {2}}});
    glb.push("nodes", {{"children", {3}}});
    glb.push("nodes", nlohmann::json::object());
    glb.push("nodes", nlohmann::json::object());
    glb.push("scenes", {{"nodes", {0, 1}}});
    glb.json()["scene"] = 0;
    const int times = glb.add_floats({0.0f, 1.0f}, "SCALAR", 0, true);
    const int steps = glb.add_floats({0, 0, 0, 0, 2, 0}, "VEC3", 0);
    glb.push("animations", {{"samplers", {{{"input", times}, {"output", steps}, {"interpolation", "LINEAR"}}}},
                            {"channels", {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "translation"}}}}}}});
    const std::vector<std::byte> bytes = glb.finish();
    save_for_validation("unnamed_nodes_clip", bytes);

    GltfApp app;
    app.memory.insert("unnamed.glb", bytes);
    auto handle = app.server().load<engine::Gltf>("unnamed.glb");
    ASSERT_TRUE(app.finish_load(handle)) << app.failure(handle.untyped());
    const engine::Gltf& gltf = *app.world().resource<engine::Assets<engine::Gltf>>().get(handle.id());
    auto clip_handle = app.server().load<engine::AnimationClip>("unnamed.glb#Animation0");
    ASSERT_TRUE(app.finish_load(clip_handle));
    const engine::AnimationClip& clip =
        *app.world().resource<engine::Assets<engine::AnimationClip>>().get(clip_handle.id());
    EXPECT_NE(clip.curves_for(gltf.nodes[3].target_id), nullptr);
    for (std::size_t other : {0u, 1u, 2u})
        EXPECT_EQ(clip.curves_for(gltf.nodes[other].target_id), nullptr) << "node " << other;
}

TEST(GltfLoader, AnimationsBecomeClipsAddressingNodesByTheirNamePaths) {
    GltfApp app;
    app.memory.insert("strip.glb", kelvane_testing::gltf::skinned_strip_glb(2).finish());
    auto handle = app.server().load<engine::Gltf>("strip.glb");
    ASSERT_TRUE(app.finish_load(handle)) << app.failure(handle.untyped());
    const engine::Gltf& gltf = *app.world().resource<engine::Assets<engine::Gltf>>().get(handle.id());
    ASSERT_EQ(gltf.animations.size(), 1u);
    EXPECT_EQ(gltf.named_animations.at("wave"), 0u);

    auto clip_handle = app.server().load<engine::AnimationClip>("strip.glb#Animation0");
    ASSERT_TRUE(app.finish_load(clip_handle));
    const engine::AnimationClip& clip =
        *app.world().resource<engine::Assets<engine::AnimationClip>>().get(clip_handle.id());
    EXPECT_FLOAT_EQ(clip.duration(), 1.0f);
    const std::string root_path[] = {"root_joint"};
    const std::string upper_path[] = {"root_joint", "upper_joint"};
    const auto* root = clip.curves_for(engine::AnimationTargetId::from_names(root_path));
    const auto* upper = clip.curves_for(engine::AnimationTargetId::from_names(upper_path));
    ASSERT_TRUE(root && upper);
    ASSERT_EQ(root->size(), 1u);
    ASSERT_EQ(upper->size(), 2u);

    // Half-way: the step holds its first value, the quarter turn is an eighth, flat-tangent growth is half-way.
    EXPECT_EQ((*root)[0].sample_vec3(0.5f), glm::vec3(0));
    EXPECT_EQ((*root)[0].sample_vec3(1.0f), glm::vec3(1, 0, 0));
    const glm::quat eighth = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    EXPECT_NEAR(glm::abs(glm::dot((*upper)[0].sample_quat(0.5f), eighth)), 1.0f, 1e-5f);
    EXPECT_NEAR((*upper)[1].sample_vec3(0.5f).y, 2.0f, 1e-5f);
}

TEST(GltfLoader, NodeMatricesBecomeTransforms) {
    GlbBuilder glb;
    // Translation (1, 2, 3), a quarter turn about +Y, scale 2 (column-major).
    glb.push("nodes", {{"matrix", {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 1, 2, 3, 1}}});
    glb.push("scenes", {{"nodes", {0}}});
    GltfApp app;
    app.memory.insert("m.glb", glb.finish());
    auto handle = app.server().load<engine::Gltf>("m.glb");
    ASSERT_TRUE(app.finish_load(handle)) << app.failure(handle.untyped());
    const engine::Transform t =
        app.world().resource<engine::Assets<engine::Gltf>>().get(handle.id())->nodes[0].transform;
    EXPECT_EQ(t.translation, glm::vec3(1, 2, 3));
    EXPECT_NEAR(t.scale.x, 2.0f, 1e-5f);
    const glm::vec3 x = t.rotation * glm::vec3(1, 0, 0);
    EXPECT_NEAR(x.z, -1.0f, 1e-5f);
}

TEST(GltfLoader, TextFilesReadTheirBuffersBesideThemAndRefuseOthers) {
    const std::vector<float> positions{0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<std::byte> bin(positions.size() * 4);
    std::memcpy(bin.data(), positions.data(), bin.size());
    const auto gltf_text = [](const std::string& uri) {
        return R"({"asset":{"version":"2.0"},"buffers":[{"uri":")" + uri +
               R"(","byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
               R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
               R"("min":[0,0,0],"max":[1,1,0]}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}]})";
    };
    GltfApp app;
    app.memory.insert("models/data/tri.bin", bin);
    app.memory.insert("secret.bin", bin);
    app.memory.insert("models/tri.gltf", gltf_text("data/tri.bin"));
    app.memory.insert("models/escape.gltf", gltf_text("../../secret.bin"));
    app.memory.insert("models/absolute.gltf", gltf_text("/secret.bin"));

    auto tri = app.server().load<engine::Mesh>("models/tri.gltf#Mesh0/Primitive0");
    ASSERT_TRUE(app.finish_load(tri)) << app.failure(tri.untyped());
    EXPECT_EQ(app.world().resource<engine::Assets<engine::Mesh>>().get(tri.id())->vertex_count(), 3u);
    for (const char* path : {"models/escape.gltf", "models/absolute.gltf"}) {
        auto refused = app.server().load<engine::Gltf>(path);
        EXPECT_FALSE(app.finish_load(refused)) << path;
    }
}

struct MalformedCase {
    const char* name;
    std::function<std::vector<std::byte>()> bytes;
    const char* error;
};

std::vector<std::byte> with_json(const std::function<void(GlbBuilder&)>& edit) {
    GlbBuilder glb = kelvane_testing::gltf::triangle_glb();
    edit(glb);
    return glb.finish();
}

TEST(GltfLoader, MalformedFilesFailWithAnError) {
    const std::vector<MalformedCase> cases = {
        {"not glTF", [] { return std::vector<std::byte>(16, std::byte{0x41}); }, "could not read glTF"},
        {"truncated GLB",
         [] {
             auto bytes = kelvane_testing::gltf::triangle_glb().finish();
             bytes.resize(bytes.size() - 20);
             return bytes;
         },
         "could not read glTF"},
        {"accessor past its view",
         [] { return with_json([](GlbBuilder& g) { g.json()["accessors"][0]["count"] = 1000; }); },
         "runs past the end"},
        // A few bytes of JSON would otherwise make the loader fill gigabytes with zeros.
        {"accessor with elements but no data",
         [] {
             return with_json([](GlbBuilder& g) {
                 g.json()["accessors"][0].erase("bufferView");
                 g.json()["accessors"][0]["count"] = 1 << 26;
             });
         },
         "no buffer view"},
        {"stride shorter than the element",
         [] { return with_json([](GlbBuilder& g) { g.json()["bufferViews"][0]["byteStride"] = 4; }); }, "stride"},
        {"index past the vertices",
         [] {
             GlbBuilder g;
             const int position = g.add_vec3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true);
             const int indices = g.add_indices({0, 1, 5});
             g.push("meshes", {{"primitives", {{{"attributes", {{"POSITION", position}}}, {"indices", indices}}}}});
             return g.finish();
         },
         "index"},
        {"node that is its own ancestor",
         [] {
             return with_json([](GlbBuilder& g) {
                 g.push("nodes", {{"children", {2}}});
                 g.push("nodes", {{"children", {1}}});
             });
         },
         "own ancestor"},
        {"node with two parents",
         [] {
             return with_json([](GlbBuilder& g) {
                 g.json()["nodes"][0]["children"] = {1};
                 g.push("nodes", nlohmann::json::object());
                 g.push("nodes", {{"children", {1}}});
             });
         },
         "more than one parent"},
        {"scene naming a child node",
         [] {
             return with_json([](GlbBuilder& g) {
                 g.json()["nodes"][0]["children"] = {1};
                 g.push("nodes", nlohmann::json::object());
                 g.json()["scenes"][0]["nodes"] = {1};
             });
         },
         "not a root node"},
        {"scene naming a root twice",
         [] { return with_json([](GlbBuilder& g) {
                  g.json()["scenes"][0]["nodes"] = {0, 0};
              }); }, "twice"},
        {"node chain too deep to name",
         [] {
             return with_json([](GlbBuilder& g) {
                 for (int n = 1; n < 6000; ++n)
                     g.push("nodes", {{"children", {n + 1}}});
                 g.push("nodes", nlohmann::json::object());
             });
         },
         "too deep"},
        // tinygltf converts extras and extensions recursively: this depth would overflow the loading thread's stack.
        {"JSON nested too deeply",
         [] {
             const std::string text =
                 R"({"asset":{"version":"2.0"},"extras":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
             std::vector<std::byte> bytes(text.size());
             std::memcpy(bytes.data(), text.data(), text.size());
             return bytes;
         },
         "nests deeper"},
        {"node naming a missing mesh",
         [] { return with_json([](GlbBuilder& g) { g.json()["nodes"][0]["mesh"] = 7; }); }, "mesh"},
        {"line loops",
         [] { return with_json([](GlbBuilder& g) { g.json()["meshes"][0]["primitives"][0]["mode"] = 2; }); },
         "mode 2 is not supported"},
    };
    GltfApp app;
    for (const MalformedCase& c : cases) {
        const std::string path = std::string(c.name) + ".glb";
        app.memory.insert(path, c.bytes());
        auto handle = app.server().load<engine::Gltf>(path);
        EXPECT_FALSE(app.finish_load(handle)) << c.name;
        EXPECT_NE(app.failure(handle.untyped()).find(c.error), std::string::npos)
            << c.name << ": " << app.failure(handle.untyped());
    }
    // Extras nested a few dozen levels, inside a GLB's JSON chunk, still load.
    const std::string nested = std::string(40, '[') + std::string(40, ']');
    app.memory.insert("nested extras.glb",
                      with_json([&](GlbBuilder& g) { g.json()["extras"] = nlohmann::json::parse(nested); }));
    auto handle = app.server().load<engine::Gltf>("nested extras.glb");
    EXPECT_TRUE(app.finish_load(handle)) << app.failure(handle.untyped());
}

// A converter: its files hold a GLB after a four-byte tag, and it reads them with its own attribute settings.
struct Converted {
    engine::Gltf gltf;
};

class ConverterLoader final : public engine::AssetLoader<Converted> {
public:
    std::vector<std::string> extensions() const override { return {"conv"}; }
    tl::expected<Converted, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                           engine::LoadContext& context) const override {
        auto bytes = reader.read_to_end();
        if (!bytes || bytes->size() < 4)
            return tl::unexpected(engine::AssetLoaderError{"too short"});
        engine::BytesReader glb(std::vector<std::byte>(bytes->begin() + 4, bytes->end()));
        engine::GltfLoaderSettings settings;
        settings.custom_vertex_attributes.emplace("UV_2", kUv2);
        auto gltf = engine::GltfLoader().load(glb, settings, context);
        if (!gltf)
            return tl::unexpected(gltf.error());
        return Converted{std::move(*gltf)};
    }
};

TEST(GltfLoader, AnotherLoaderReadsGltfBytesInItsOwnContextWithItsOwnSettings) {
    GltfApp app({}, [](engine::App& a) {
        engine::init_asset<Converted>(a);
        engine::register_asset_loader(a, ConverterLoader{});
    });
    std::vector<std::byte> bytes(4, std::byte{'K'});
    const auto glb = strip_with_custom_attributes(BiomeType::U16);
    bytes.insert(bytes.end(), glb.begin(), glb.end());
    app.memory.insert("lion.conv", bytes);

    // The sub-assets belong to the converter's file.
    auto primitive = app.server().load<engine::Mesh>("lion.conv#Mesh0/Primitive0");
    ASSERT_TRUE(app.finish_load(primitive)) << app.failure(primitive.untyped());
    EXPECT_NE(app.world().resource<engine::Assets<engine::Mesh>>().get(primitive.id())->attribute(kUv2.id), nullptr);
}

}  // namespace

namespace {

// A 2 x 2 PNG: red, green, blue, white.
std::vector<std::uint8_t> small_png() {
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(out)->insert(static_cast<std::vector<std::uint8_t>*>(out)->end(),
                                                                 bytes, bytes + size);
        },
        &png, 2, 2, 4, pixels, 8);
    return png;
}

// A 1 x 1 PNG of 16 bits per channel (RGB), written by hand: its one pixel is (0xffff, 0x8080, 0x0000).
std::vector<std::uint8_t> deep_png() {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto be32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        std::uint32_t crc = 0xffffffffu;
        for (std::uint8_t b : body) {
            crc ^= b;
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        be32(png, static_cast<std::uint32_t>(data.size()));
        png.insert(png.end(), body.begin(), body.end());
        be32(png, ~crc);
    };
    std::vector<std::uint8_t> header;
    be32(header, 1);
    be32(header, 1);
    header.insert(header.end(), {16, 2, 0, 0, 0});  // 16 bits, RGB, deflate, no filter method, no interlace
    chunk("IHDR", header);
    // One scanline (filter byte, then the pixel) in a stored deflate block of a zlib stream.
    const std::vector<std::uint8_t> raw = {0, 0xff, 0xff, 0x80, 0x80, 0x00, 0x00};
    std::vector<std::uint8_t> zlib = {
        0x78, 0x01, 0x01, static_cast<std::uint8_t>(raw.size()), 0, static_cast<std::uint8_t>(~raw.size()), 0xff};
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    be32(zlib, (b << 16) | a);
    chunk("IDAT", zlib);
    chunk("IEND", {});
    return png;
}

// The triangle with its material's base colour from an embedded PNG through a nearest, clamping sampler; a second
// texture names the same image and sampler.
std::vector<std::byte> textured_triangle(std::vector<std::uint8_t> png) {
    GlbBuilder glb = kelvane_testing::gltf::triangle_glb();
    const int image = glb.add_bytes(png, "image/png");
    const int sampler = glb.push("samplers", {{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}});
    glb.push("textures", {{"source", image}, {"sampler", sampler}});
    glb.push("textures", {{"source", image}, {"sampler", sampler}});
    glb.json()["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 1}};
    return glb.finish();
}

TEST(GltfLoader, EmbeddedImagesBecomeSrgbTexturesWithTheirSamplers) {
    const auto bytes = textured_triangle(small_png());
    save_for_validation("textured_triangle", bytes);
    GltfApp app;
    app.memory.insert("t.glb", bytes);
    auto material = app.server().load<engine::StandardMaterial>("t.glb#Material0");
    ASSERT_TRUE(app.finish_load(material)) << app.failure(material.untyped());
    const auto& m = *app.world().resource<engine::Assets<engine::StandardMaterial>>().get(material.id());
    ASSERT_TRUE(m.base_color_texture.has_value());
    // Both textures show one image asset, labelled by the first.
    auto first = app.server().load<engine::Image>("t.glb#Texture0");
    ASSERT_TRUE(app.finish_load(first));
    EXPECT_EQ(m.base_color_texture->id(), first.id());

    const engine::Image& image = *app.world().resource<engine::Assets<engine::Image>>().get(first.id());
    EXPECT_EQ(image.width(), 2u);
    EXPECT_EQ(image.format(), engine::ImageFormat::Rgba8UnormSrgb);
    EXPECT_EQ(std::vector<std::uint8_t>(image.data().begin() + 4, image.data().begin() + 8),
              (std::vector<std::uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(image.sampler.mag_filter, engine::ImageFilter::Nearest);
    EXPECT_EQ(image.sampler.address_mode_u, engine::ImageAddressMode::ClampToEdge);
    EXPECT_EQ(image.sampler.address_mode_v, engine::ImageAddressMode::Repeat);
}

TEST(GltfLoader, SixteenBitImagesBecomeEightBitTextures) {
    const auto bytes = textured_triangle(deep_png());
    save_for_validation("deep_textured_triangle", bytes);
    GltfApp app;
    app.memory.insert("deep.glb", bytes);
    auto texture = app.server().load<engine::Image>("deep.glb#Texture0");
    ASSERT_TRUE(app.finish_load(texture)) << app.failure(texture.untyped());
    const engine::Image& image = *app.world().resource<engine::Assets<engine::Image>>().get(texture.id());
    EXPECT_EQ(image.width(), 1u);
    EXPECT_EQ(image.format(), engine::ImageFormat::Rgba8UnormSrgb);
    EXPECT_EQ(std::vector<std::uint8_t>(image.data().begin(), image.data().end()),
              (std::vector<std::uint8_t>{255, 128, 0, 255}));
}

TEST(GltfLoader, ImagesLargerThanTheEngineHoldsAreRefusedBeforeDecoding) {
    // A PNG whose header claims 16,000 x 16,000 pixels (its data is a 2 x 2 image's).
    std::vector<std::uint8_t> png = small_png();
    for (std::size_t offset : {16u, 20u}) {
        png[offset] = 0;
        png[offset + 1] = 0;
        png[offset + 2] = 0x3e;
        png[offset + 3] = 0x80;
    }
    GltfApp app;
    app.memory.insert("huge.glb", textured_triangle(png));
    auto handle = app.server().load<engine::Gltf>("huge.glb");
    EXPECT_FALSE(app.finish_load(handle));
    EXPECT_NE(app.failure(handle.untyped()).find("16000 x 16000"), std::string::npos) << app.failure(handle.untyped());
}

// A 64 x 64 PNG of zeros: a few hundred bytes that decode to 16 KiB.
std::vector<std::uint8_t> blank_png() {
    const std::vector<std::uint8_t> pixels(64 * 64 * 4, 0);
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(out)->insert(static_cast<std::vector<std::uint8_t>*>(out)->end(),
                                                                 bytes, bytes + size);
        },
        &png, 64, 64, 4, pixels.data(), 64 * 4);
    return png;
}

constexpr std::uint64_t kBlankImageBytes = 64 * 64 * 4;

// A budget of `bytes` whatever the file's size.
engine::GltfLoaderSettings budget_of(std::uint64_t bytes) {
    engine::GltfLoaderSettings settings;
    settings.decode_budget = {bytes, 0};
    return settings;
}

struct BudgetCase {
    std::string name;
    std::function<std::vector<std::byte>()> file;
    std::uint64_t budget;
    std::string error;  // empty: loads
};

TEST(GltfDecodeBudget, ImagesDecodeOnceAndOnlyForTextures) {
    // The triangle with `images` images over `views` buffer views of the blank PNG, the first `textured` of them
    // used by a texture each.
    const auto triangle_with_images = [](int views, int images, int textured) {
        GlbBuilder glb = kelvane_testing::gltf::triangle_glb();
        std::vector<int> view_of;
        for (int v = 0; v < views; ++v)
            view_of.push_back(glb.json()["images"][glb.add_bytes(blank_png(), "image/png")]["bufferView"].get<int>());
        glb.json()["images"] = nlohmann::json::array();  // listed anew below
        for (int i = 0; i < images; ++i)
            glb.push("images",
                     {{"bufferView", view_of[static_cast<std::size_t>(i % views)]}, {"mimeType", "image/png"}});
        for (int i = 0; i < textured; ++i)
            glb.push("textures", {{"source", i}});
        return glb.finish();
    };
    save_for_validation("shared_images", triangle_with_images(1, 8, 8));
    const std::uint64_t one_image = kBlankImageBytes + 1024;  // and the triangle's few vertices
    const std::vector<BudgetCase> cases = {
        {"eight images of one buffer view decode once", [&] { return triangle_with_images(1, 8, 8); }, one_image, ""},
        {"eight images of eight buffer views decode eight times", [&] { return triangle_with_images(8, 8, 8); },
         one_image, "decode budget"},
        {"images no texture uses are not decoded", [&] { return triangle_with_images(8, 8, 0); }, 1024, ""},
        {"an unused image that is no picture is not read",
         [&] {
             GlbBuilder glb = kelvane_testing::gltf::triangle_glb();
             glb.add_bytes(std::vector<std::uint8_t>(64, 0x41), "image/png");
             return glb.finish();
         },
         1024, ""},
        {"a used one fails",
         [&] {
             GlbBuilder glb = kelvane_testing::gltf::triangle_glb();
             glb.push("textures", {{"source", glb.add_bytes(std::vector<std::uint8_t>(64, 0x41), "image/png")}});
             return glb.finish();
         },
         one_image, "could not be decoded"},
    };
    for (const BudgetCase& c : cases) {
        const auto read = engine::read_gltf_unstored(c.file(), budget_of(c.budget));
        if (c.error.empty()) {
            EXPECT_TRUE(read) << c.name << ": " << read.error().message;
        } else {
            ASSERT_FALSE(read) << c.name;
            EXPECT_NE(read.error().message.find(c.error), std::string::npos) << c.name << ": " << read.error().message;
        }
    }
}

// `primitives` primitives naming the same 1000 positions, each with its own index accessor when `own_indices`.
std::vector<std::byte> shared_positions(int primitives, bool own_indices) {
    GlbBuilder glb;
    const int positions = glb.add_vec3(std::vector<glm::vec3>(1000, glm::vec3(1.0f)), true);
    const int shared_indices = glb.add_indices({0, 1, 2});
    nlohmann::json list = nlohmann::json::array();
    for (int p = 0; p < primitives; ++p)
        list.push_back({{"attributes", {{"POSITION", positions}}},
                        {"indices", own_indices ? glb.add_indices({0, 1, 2}) : shared_indices}});
    const int mesh = glb.push("meshes", {{"primitives", list}});
    glb.push("scenes", {{"nodes", {glb.push("nodes", {{"mesh", mesh}})}}});
    return glb.finish();
}

TEST(GltfDecodeBudget, PrimitivesOfOneGeometryShareOneMesh) {
    constexpr std::uint64_t kPositionBytes = 1000 * 12;
    const auto bytes = shared_positions(30, false);
    save_for_validation("shared_positions", bytes);
    GltfApp app;
    app.memory.insert("shared.glb", bytes);
    auto gltf = app.server().load_with_settings<engine::Gltf, engine::GltfLoaderSettings>(
        "shared.glb", [](engine::GltfLoaderSettings& s) { s = budget_of(2 * kPositionBytes); });
    auto mesh = app.server().load<engine::GltfMesh>("shared.glb#Mesh0");
    ASSERT_TRUE(app.finish_load(gltf)) << app.failure(gltf.untyped());
    ASSERT_TRUE(app.finish_load(mesh));
    const engine::GltfMesh& read = *app.world().resource<engine::Assets<engine::GltfMesh>>().get(mesh.id());
    ASSERT_EQ(read.primitives.size(), 30u);
    for (const engine::GltfPrimitive& primitive : read.primitives)
        EXPECT_EQ(primitive.mesh.id(), read.primitives.front().mesh.id());

    // Primitives that differ decode the positions each: thirty copies pass a budget of two.
    const auto copies = engine::read_gltf_unstored(shared_positions(30, true), budget_of(2 * kPositionBytes));
    ASSERT_FALSE(copies);
    EXPECT_NE(copies.error().message.find("decode budget"), std::string::npos) << copies.error().message;
}

TEST(GltfDecodeBudget, LimitGrowsWithTheFileAndSaturates) {
    EXPECT_EQ((engine::GltfDecodeBudget{100, 16}.limit(10)), 260u);
    EXPECT_EQ((engine::GltfDecodeBudget{100, 16}.limit(std::numeric_limits<std::uint64_t>::max() / 8)),
              std::numeric_limits<std::uint64_t>::max());
    // The default holds the largest image the engine takes, whatever the file's size.
    EXPECT_GE(engine::GltfDecodeBudget{}.limit(0), std::uint64_t{engine::kMaxImageDimension} * 4096 * 4);
}

}  // namespace
