#include <gtest/gtest.h>

#include "engine/animation/animation_graph.hpp"
#include "engine/animation/animation_player.hpp"
#include "engine/app/state.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/gltf/scene_spawner.hpp"
#include "engine/picking/mesh_picking.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/mesh.hpp"
#include "engine/transform/transform.hpp"
#include "engine/window/window.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game/app_builder/build_and_run_app.hpp"
#include "session/persistence/user_data_directory.hpp"
#include "testing/archives/zip_builder.hpp"
#include "testing/files/temp_dir.hpp"
#include "testing/gltf/glb_builder.hpp"
#include "verification/verification_options/verification_option_parsing.hpp"

namespace {

namespace fs = std::filesystem;
using kelvane_game::app_builder::build_game_app;
using kelvane_game_assets::application_lifecycle::GamePhase;
using kelvane_testing::files::TempDir;
using kelvane_verification::verification_options::VerificationMapLoadRun;
using kelvane_verification::verification_options::VerificationOptions;

std::vector<fs::path> write_required_archives(const TempDir& dir) {
    std::vector<fs::path> paths;
    for (const char* name : {"x300_000.fpk", "x301_000.fpk", "x302_000.fpk"})
        paths.push_back(kelvane_testing::archives::ZipBuilder().add_stored("config/a.xml", "<a/>").write(dir, name));
    return paths;
}

VerificationOptions map_load_run() {
    return VerificationOptions{VerificationMapLoadRun{0}};
}

TEST(ApplicationBuilder, AHeadlessRunStartsInBootWithTheProgramClocks) {
    TempDir dir;
    auto built = build_game_app(write_required_archives(dir), map_load_run());
    ASSERT_TRUE(built.has_value()) << built.error().error.text;
    engine::App& app = *built;
    app.update();
    app.update();

    engine::World& world = app.world();
    EXPECT_EQ(world.resource<engine::State<GamePhase>>().get(), GamePhase::Boot);
    EXPECT_EQ(world.resource<engine::Time<engine::Fixed>>().timestep().count(), 33'333'333);
    EXPECT_EQ(world.resource<engine::Time<engine::Virtual>>().max_delta().count(), 66'666'667);
    // Headless clocks advance a fixed 16,666,667 ns per update, however fast the updates run.
    EXPECT_EQ(world.resource<engine::Time<engine::Real>>().elapsed().count(), 2 * 16'666'667);
    EXPECT_EQ(world.resource<kelvane_session::persistence::UserDataDirectory>().path.filename(), "kelvane-capture");
    // Mesh picking reaches only marked entities whose meshes a camera shows.
    const auto& picking = world.resource<engine::MeshPickingSettings>();
    EXPECT_TRUE(picking.require_markers);
    EXPECT_EQ(picking.ray_cast_visibility, engine::RayCastVisibility::VisibleInView);
    // The primary window exists as an entity, but a headless run opens no operating-system window.
    engine::WorldQuery<const engine::Window&> windows(world);
    ASSERT_EQ(windows.get().count(), 1u);
    EXPECT_EQ(windows.get().single()->get().title, "Mirefold");
}

TEST(ApplicationBuilder, PhysicsStepsInTheFixedStepPostUpdate) {
    TempDir dir;
    auto built = build_game_app(write_required_archives(dir), map_load_run());
    ASSERT_TRUE(built.has_value()) << built.error().error.text;
    engine::App& app = *built;
    EXPECT_TRUE(app.is_plugin_added<engine::PhysicsPlugin>());
    engine::World& world = app.world();
    world.spawn(engine::RigidBody::Static, *engine::Collider::cuboid({10, 1, 10}), engine::Transform{});
    const engine::Entity box = world.spawn(engine::RigidBody::Dynamic, *engine::Collider::cuboid({1, 1, 1}),
                                           engine::Transform::from_xyz(0, 3, 0));
    // Two seconds of 30 Hz fixed steps: the box has fallen onto the ground.
    for (int i = 0; i < 120; ++i)
        app.update();
    EXPECT_NEAR(world.get<engine::Transform>(box)->translation.y, 1.0f, 0.02f);
}

TEST(ApplicationBuilder, GltfModelsInTheArchivesLoadWithTheSixCustomVertexAttributes) {
    // A converted-terrain-like strip: positions and the six attributes under their underscored glTF names.
    kelvane_testing::gltf::GlbBuilder glb;
    const std::vector<glm::vec3> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int position = glb.add_vec3(three, true);
    const nlohmann::json attributes = {{"POSITION", position},
                                       {"_UV_2", glb.add_vec2({{0, 0}, {1, 0}, {0, 1}})},
                                       {"_UV_EFFECTS", glb.add_vec3(three)},
                                       {"_AUXILIARY_VECTOR", glb.add_vec3(three)},
                                       {"_BIOME_INDEX", glb.add_u16({1, 2, 3})},
                                       {"_GROUND_COVER", glb.add_u16({4, 5, 6})},
                                       {"_WATER_TYPE", glb.add_u16({7, 8, 9})}};
    glb.push("meshes", {{"primitives", {{{"attributes", attributes}}}}});
    const auto bytes = glb.finish();
    kelvane_testing::gltf::save_for_validation("game_custom_attributes", bytes);

    TempDir dir;
    auto archives = write_required_archives(dir);
    archives.push_back(
        kelvane_testing::archives::ZipBuilder()
            .add_stored("models/chunk.glb", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
            .write(dir, "x303_000.fpk"));
    auto built = build_game_app(archives, map_load_run());
    ASSERT_TRUE(built.has_value()) << built.error().error.text;
    engine::App& app = *built;
    auto mesh = app.world().resource<engine::AssetServer>().load<engine::Mesh>("models/chunk.glb#Mesh0/Primitive0");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!app.world().resource<engine::Assets<engine::Mesh>>().get(mesh.id()) &&
           !app.world().resource<engine::AssetServer>().load_state(mesh.untyped().id()).is_failed() &&
           std::chrono::steady_clock::now() < deadline)
        app.update();
    const engine::Mesh* loaded = app.world().resource<engine::Assets<engine::Mesh>>().get(mesh.id());
    ASSERT_NE(loaded, nullptr);

    const std::pair<const char*, std::uint32_t> expected[] = {
        {"Vertex_Uv_2", 8},        {"Vertex_UvEffects", 9},    {"Vertex_AuxiliaryVector", 10},
        {"Vertex_BiomeIndex", 11}, {"Vertex_GroundCover", 12}, {"Vertex_WaterType", 13}};
    for (const auto& [name, id] : expected) {
        const engine::MeshAttributeData* data = loaded->attribute(id);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(data->attribute.name, name);
        EXPECT_EQ(data->count, 3u) << name;
    }
    std::uint32_t biome = 0;
    std::memcpy(&biome, loaded->attribute(11)->bytes.data() + 4, 4);
    EXPECT_EQ(biome, 2u);
}

TEST(ApplicationBuilder, AnimatedGltfScenesInTheArchivesPlayTheirClips) {
    const auto bytes = kelvane_testing::gltf::skinned_strip_glb(1).finish();
    TempDir dir;
    auto archives = write_required_archives(dir);
    archives.push_back(
        kelvane_testing::archives::ZipBuilder()
            .add_stored("models/figure.glb", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
            .write(dir, "x303_000.fpk"));
    auto built = build_game_app(archives, map_load_run());
    ASSERT_TRUE(built.has_value()) << built.error().error.text;
    engine::App& app = *built;
    engine::World& world = app.world();
    ASSERT_TRUE(world.contains_resource<engine::Assets<engine::AnimationGraph>>())
        << "the game app has no animation graphs";

    const auto& server = world.resource<engine::AssetServer>();
    auto clip = server.load<engine::AnimationClip>("models/figure.glb#Animation0");
    const engine::Entity root =
        world.spawn(engine::SceneRoot{server.load<engine::GltfScene>("models/figure.glb#Scene0")}, engine::Transform{});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!world.get<engine::SceneInstance>(root) ||
            !world.resource<engine::Assets<engine::AnimationClip>>().get(clip.id())) &&
           std::chrono::steady_clock::now() < deadline)
        app.update();
    ASSERT_NE(world.get<engine::SceneInstance>(root), nullptr);

    // The clip, paused at 1 s: the root joint has stepped one unit along +X.
    auto [graph, node] = engine::AnimationGraph::from_clip(clip);
    engine::AnimationPlayer player;
    engine::ActiveAnimation& wave = player.play(node);
    wave.paused = true;
    wave.seek_to(1.0f);
    world.insert(
        root, std::move(player),
        engine::AnimationGraphHandle{world.resource<engine::Assets<engine::AnimationGraph>>().add(std::move(graph))});
    app.update();

    std::optional<engine::Entity> root_joint;
    for (engine::Entity e : world.get<engine::SceneInstance>(root)->nodes)
        if (const auto* name = e.is_placeholder() ? nullptr : world.get<engine::Name>(e);
            name && name->value == "root_joint")
            root_joint = e;
    ASSERT_TRUE(root_joint);
    EXPECT_EQ(world.get<engine::Transform>(*root_joint)->translation, glm::vec3(1, 0, 0));
}

TEST(ApplicationBuilder, DiscoveryAndSourceFailuresAreReportedAsUnusableArchives) {
    auto missing =
        build_game_app(tl::unexpected(kelvane_game::launch::StartError::other("Missing: x")), map_load_run());
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().archives_unusable);
    EXPECT_EQ(missing.error().error.text, "Missing: x");

    TempDir dir;
    auto paths = write_required_archives(dir);
    fs::resize_file(paths[1], 10);  // a cut-off archive cannot be mounted
    auto unmountable = build_game_app(paths, map_load_run());
    ASSERT_FALSE(unmountable.has_value());
    EXPECT_TRUE(unmountable.error().archives_unusable);
}

}  // namespace
