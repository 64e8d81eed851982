// Native models loaded through the real asset server from a synthetic archive: tqb models become the engine's
// glTF document with their meshes and skins as sub-assets of the model's path, and failures carry the failing
// step's text.
#include "game-assets/model/native_model_asset_loading.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/gltf/gltf_plugin.hpp"
#include "engine/render/mesh.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/kelvane_asset_loading_plugin_group/asset_load_outcome.hpp"
#include "testing/gltf/glb_builder.hpp"
#include "testing/native_models/tqb_builder.hpp"

namespace kelvane_game_assets::model::native_model_asset_loading {
namespace {

using game_assets_test::AssetTestApp;
using game_assets_test::load_outcome;
using game_assets_test::TestInstallation;

std::string text_of(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct ModelApp {
    explicit ModelApp(TestInstallation& installation) : app(installation) {
        app.app().add_plugins(engine::TransformPlugin{});
        app.app().add_plugins(engine::GltfPlugin{});
        app.app().add_plugins(NativeModelAssetPlugin{});
    }
    AssetTestApp app;
};

TEST(NativeModelSourceKindTest, ChoosesTheBranchByAThreeLetterExtension) {
    const std::pair<const char*, std::optional<NativeModelSourceKind>> cases[] = {
        {"models/a.tqb", NativeModelSourceKind::Tqb},
        {"models/a.TQB", NativeModelSourceKind::Tqb},
        {"models/a.NIF", NativeModelSourceKind::Nif},
        {"models/a.Nif", NativeModelSourceKind::Nif},
        {"a.b/c.nif", NativeModelSourceKind::Nif},
        {"models/a.tqbx", std::nullopt},
        {"models/tqb", std::nullopt},
        {"models/.nif", std::nullopt},
        {"models/..", std::nullopt},
        {"a.nif/b", std::nullopt},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(native_model_source_kind(path), kind) << path;
}

TEST(NativeModelAssetLoadingTest, TqbModelsBecomeGltfDocumentsWithLabelledMeshes) {
    TestInstallation installation;
    installation.archive("x300_000.fpk",
                         {{"models/lion.tqb", text_of(kelvane_testing::native_models::simple_tqb_model(2, true))},
                          {"models/plain.TQB", text_of(kelvane_testing::native_models::simple_tqb_model(1))}});
    ModelApp model(installation);
    auto& app = model.app;
    ASSERT_TRUE(load_outcome<engine::Gltf>(app, "models/plain.TQB").loaded);

    const auto& server = app.world().resource<engine::AssetServer>();
    const auto handle = server.load<engine::Gltf>("models/lion.tqb");
    const auto stored = [&](engine::World& world) {
        return world.resource<engine::Assets<engine::Gltf>>().get(handle.id()) != nullptr;
    };
    ASSERT_TRUE(app.run_until(stored)) << load_outcome<engine::Gltf>(app, "models/lion.tqb").error;
    const engine::Gltf& gltf = *app.world().resource<engine::Assets<engine::Gltf>>().get(handle.id());
    ASSERT_EQ(gltf.meshes.size(), 1u);
    EXPECT_EQ(gltf.named_meshes.count("models/lion.tqb#geometry/tqb_00000001"), 1u);
    ASSERT_EQ(gltf.skins.size(), 1u);
    EXPECT_EQ(gltf.skins[0].joints.size(), 2u);
    EXPECT_EQ(gltf.default_scene, 0u);
    EXPECT_TRUE(load_outcome<engine::Mesh>(app, "models/lion.tqb#Mesh0/Primitive0").loaded);
}

TEST(NativeModelAssetLoadingTest, ModelsRequestedBeforeTheLoaderIsRegisteredLoadOnceItIs) {
    TestInstallation installation;
    installation.archive("x300_000.fpk",
                         {{"models/early.tqb", text_of(kelvane_testing::native_models::simple_tqb_model(1))}});
    ModelApp model(installation);
    // No update has run, so the plugins are built but not finished: the loader is only announced.
    const auto& server = model.app.world().resource<engine::AssetServer>();
    const auto handle = server.load<engine::Gltf>("models/early.tqb");
    EXPECT_TRUE(
        model.app.run_until([&](engine::World&) { return server.load_state(handle.id().untyped()).is_loaded(); }));
}

std::vector<std::byte> as_bytes(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::byte> out(bytes.size());
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

TEST(NativeModelAssetLoadingTest, ConvertedTqbModelsReadBackWithTheirStructure) {
    using kelvane_testing::native_models::simple_tqb_model;
    const auto skinned = convert_tqb_model_to_glb("models/lion.tqb", simple_tqb_model(4, true));
    ASSERT_TRUE(skinned) << skinned.error().message;
    kelvane_testing::gltf::save_for_validation("converted_tqb_skinned", as_bytes(*skinned));
    const auto document = engine::read_gltf_unstored(as_bytes(*skinned), native_model_gltf_settings());
    ASSERT_TRUE(document) << document.error().message;
    EXPECT_EQ(document->meshes.size(), 1u);
    ASSERT_EQ(document->nodes.size(), 3u);  // two joints, then the geometry node
    EXPECT_EQ(document->nodes[0].name, "root");
    EXPECT_EQ(document->nodes[0].children, (std::vector<std::size_t>{1}));
    EXPECT_EQ(document->nodes[2].mesh, 0u);
    EXPECT_EQ(document->nodes[2].skin, 0u);
    EXPECT_EQ(document->skins.at(0).inverse_bind_matrices.size(), 2u);
    EXPECT_EQ(document->named_scenes.count("models/lion.tqb#geometry/tqb_00000001"), 1u);

    const auto plain = convert_tqb_model_to_glb("models/plain.tqb", simple_tqb_model(1));
    ASSERT_TRUE(plain);
    kelvane_testing::gltf::save_for_validation("converted_tqb_plain", as_bytes(*plain));

    // A model with nothing at detail level 0 converts to a file without meshes.
    kelvane_testing::native_models::TqbFileBuilder only_lod;
    auto lod = kelvane_testing::native_models::tqb_node(1, 2, "lod");
    lod.child = 1;
    only_lod.node(lod);
    only_lod.node(kelvane_testing::native_models::tqb_node(2, 1, "level 0"));
    const auto empty = convert_tqb_model_to_glb("models/empty.tqb", only_lod.finish());
    ASSERT_TRUE(empty);
    kelvane_testing::gltf::save_for_validation("converted_tqb_empty", as_bytes(*empty));
    EXPECT_TRUE(engine::read_gltf_unstored(as_bytes(*empty), native_model_gltf_settings())->meshes.empty());
}

TEST(NativeModelAssetLoadingTest, FailuresCarryTheFailingStepsText) {
    TestInstallation installation;
    auto bad_primitive = kelvane_testing::native_models::simple_tqb_model(1);
    bad_primitive[88 + 76 + 73 + 4 * 36] = 9;  // the mesh-data block's primitive kind
    installation.archive(
        "x300_000.fpk",
        {{"models/empty.tqb", ""}, {"models/lion.nif", "model"}, {"models/kind.tqb", text_of(bad_primitive)}});
    ModelApp model(installation);
    const std::pair<const char*, const char*> cases[] = {
        {"models/empty.tqb", "models/empty.tqb: unsupported TQB format"},
        {"models/lion.nif", "cannot load models/lion.nif: NIF model conversion is not available"},
        {"models/kind.tqb", "Tqb source models/kind.tqb: UnsupportedPrimitive { primitive: 9 }"},
    };
    for (const auto& [path, message] : cases) {
        EXPECT_EQ(load_outcome<engine::Gltf>(model.app, path).error,
                  std::string("loader kelvane_game_assets::model::native_model_asset_loading::NativeModelAssetLoader "
                              "failed: ") +
                      message)
            << path;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::model::native_model_asset_loading
