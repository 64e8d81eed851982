#include "engine/picking/mesh_picking.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/memory_source.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "testing/harness/headless_app.hpp"

namespace {

using engine::Entity;
using engine::Transform;

constexpr int kCells = 4;

// A flat grid of kCells x kCells cells over x, y in [-1, 1] facing +Z. Cell (i, j) (column i from -x, row j from
// -y) holds triangle 2 (j kCells + i) below its diagonal and the next one above it.
engine::Mesh grid_mesh() {
    std::vector<glm::vec3> positions;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i)
            positions.emplace_back(-1.0f + 2.0f * i / kCells, -1.0f + 2.0f * j / kCells, 0.0f);
    std::vector<std::uint32_t> indices;
    auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (kCells + 1) + i); };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
            indices.insert(indices.end(),
                           {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    return engine::Mesh(engine::PrimitiveTopology::TriangleList)
        .with_attribute(engine::Mesh::ATTRIBUTE_POSITION, positions)
        .with_indices(engine::Indices::u32(std::move(indices)));
}

// The last frame's mesh hits.
struct LastHits {
    std::vector<engine::MeshPointerHits> hits;
};

class MeshPicking : public ::testing::Test {
protected:
    MeshPicking() {
        engine::App& app = harness_.app();
        engine::register_asset_source(app, engine::AssetSourceId(), memory_.builder());
        app.add_plugins(engine::AssetPlugin(engine::AssetPluginSettings{}));
        app.add_plugins(engine::TransformPlugin{});
        engine::init_asset<engine::Mesh>(app);
        app.add_plugins(engine::MeshPickingPlugin{});
        app.init_resource<LastHits>();
        app.add_systems(engine::Update,
                        [](engine::MessageReader<engine::MeshPointerHits> hits, engine::ResMut<LastHits> last) {
                            last.write().hits.clear();
                            for (const engine::MeshPointerHits& h : hits.read())
                                last.write().hits.push_back(h);
                        });
        engine::Window window;
        window.resolution = engine::WindowResolution(200, 100);
        window.physical_cursor_position = glm::vec2(100, 50);
        window_ = world().spawn(window, engine::PrimaryWindow{});
        grid_ = world().resource<engine::Assets<engine::Mesh>>().add(grid_mesh());
    }

    engine::World& world() { return harness_.world(); }

    // A camera `distance` from `point` along `normal`, looking at it: the cursor at the window's centre points at it.
    Entity camera_facing(glm::vec3 point, glm::vec3 normal, float distance) {
        return world().spawn(
            engine::Camera{}, engine::Camera3d{},
            Transform::from_translation(point + normal * distance).looking_at(point, glm::vec3(0, 1, 0)));
    }

    Entity spawn_grid(Transform transform) {
        return world().spawn(engine::Mesh3d{grid_}, transform, engine::Visibility::Inherited, engine::MeshPickable{});
    }

    // Runs two frames (visibility is propagated after picking) and returns the last one's hits.
    const std::vector<engine::MeshPointerHits>& pick() {
        harness_.update(2);
        return world().resource<LastHits>().hits;
    }

    kelvane_testing::harness::HeadlessApp harness_;
    engine::MemoryAssetSource memory_;
    Entity window_;
    engine::Handle<engine::Mesh> grid_;
};

TEST_F(MeshPicking, RaysAgainstARotatedScaledMeshHitTheRightTriangle) {
    Transform placed = Transform::from_xyz(5, 1, -4);
    placed.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                      glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    placed.scale = glm::vec3(2, 3, 1);
    const Entity grid = spawn_grid(placed);
    const glm::mat4 world_from_local = placed.compute_matrix();
    const glm::vec3 world_normal =
        glm::normalize(glm::inverseTranspose(glm::mat3(world_from_local)) * glm::vec3(0, 0, 1));

    struct Case {
        glm::vec2 local;  // a point of the grid in its own space
        std::uint32_t triangle;
    };
    const Case cases[] = {
        {{0.3f, -0.55f}, 5},   // cell (2, 0), above its diagonal
        {{0.45f, -0.95f}, 4},  // cell (2, 0), below it
        {{-0.9f, 0.8f}, 25},   // cell (0, 3), above
        {{0.95f, 0.55f}, 30},  // cell (3, 3), below
    };
    for (const Case& c : cases) {
        const glm::vec3 point = glm::vec3(world_from_local * glm::vec4(c.local, 0.0f, 1.0f));
        const Entity camera = camera_facing(point, world_normal, 6.0f);
        const auto& hits = pick();
        ASSERT_EQ(hits.size(), 1u) << c.local.x << ", " << c.local.y;
        EXPECT_EQ(hits[0].camera, camera);
        ASSERT_EQ(hits[0].hits.size(), 1u);
        const auto& [entity, hit] = hits[0].hits[0];
        EXPECT_EQ(entity, grid);
        EXPECT_EQ(hit.triangle_index, c.triangle) << c.local.x << ", " << c.local.y;
        EXPECT_NEAR(glm::distance(hit.position, point), 0.0f, 1e-3f);
        // From the near plane (0.1 in front of the camera) to the point.
        EXPECT_NEAR(hit.distance, 5.9f, 1e-3f);
        EXPECT_NEAR(glm::dot(hit.normal, world_normal), 1.0f, 1e-4f);
        for (const glm::vec3& corner : hit.triangle)
            EXPECT_NEAR(glm::dot(corner - point, world_normal), 0.0f, 1e-3f);  // in the grid's plane
        world().despawn(camera);
    }
}

TEST_F(MeshPicking, MeshesTheSettingsLeaveOutAreSkipped) {
    // A subject grid in front of a backstop grid, both facing the camera down -Z.
    camera_facing(glm::vec3(0), glm::vec3(0, 0, 1), 10.0f);
    const Entity backstop = spawn_grid(Transform::from_xyz(0, 0, -2));
    struct Case {
        const char* name;
        std::function<void(engine::World&, Entity)> prepare;
        engine::MeshPickingSettings settings;
        bool subject_hit;
    };
    const engine::MeshPickingSettings markers{true, engine::RayCastVisibility::VisibleInView};
    const Case cases[] = {
        {"marked and visible", [](engine::World&, Entity) {}, markers, true},
        {"unmarked", [](engine::World& w, Entity e) { w.remove<engine::MeshPickable>(e); }, markers, false},
        {"unmarked, markers not required",
         [](engine::World& w, Entity e) { w.remove<engine::MeshPickable>(e); },
         {false, engine::RayCastVisibility::VisibleInView},
         true},
        {"hidden", [](engine::World& w, Entity e) { w.insert(e, engine::Visibility::Hidden); }, markers, false},
        {"hidden, any visibility",
         [](engine::World& w, Entity e) { w.insert(e, engine::Visibility::Hidden); },
         {true, engine::RayCastVisibility::Any},
         true},
        {"on a layer the camera does not draw",
         [](engine::World& w, Entity e) { w.insert(e, engine::RenderLayers::layer(3)); }, markers, false},
        {"on another layer, visibility alone",
         [](engine::World& w, Entity e) { w.insert(e, engine::RenderLayers::layer(3)); },
         {true, engine::RayCastVisibility::Visible},
         true},
    };
    for (const Case& c : cases) {
        const Entity subject = spawn_grid(Transform{});
        c.prepare(world(), subject);
        world().insert_resource(c.settings);
        const auto& hits = pick();
        ASSERT_EQ(hits.size(), 1u) << c.name;
        const auto& found = hits[0].hits;
        ASSERT_FALSE(found.empty()) << c.name;
        EXPECT_EQ(found.front().first, c.subject_hit ? subject : backstop) << c.name;
        EXPECT_EQ(found.size(), c.subject_hit ? 2u : 1u) << c.name;
        world().despawn(subject);
    }
}

TEST_F(MeshPicking, APointerOverAUiNodePicksNoMesh) {
    const Entity camera = camera_facing(glm::vec3(0), glm::vec3(0, 0, 1), 10.0f);
    spawn_grid(Transform{});
    ASSERT_EQ(pick().size(), 1u);

    const Entity node = world().spawn();
    world().resource<engine::Messages<engine::PointerHits>>().write(engine::PointerHits{
        engine::PointerId::mouse(), {{node, engine::HitData{camera, 0.0f, std::nullopt, std::nullopt}}}, 0.5f});
    harness_.update();
    EXPECT_TRUE(world().resource<LastHits>().hits.empty());
    // The next frame, without the node under the pointer, picks the mesh again.
    harness_.update();
    EXPECT_EQ(world().resource<LastHits>().hits.size(), 1u);

    // A node that is hovered but lets the pointer through to what lies below does not hide the mesh.
    const Entity see_through = world().spawn(engine::Pickable{false, true});
    world().resource<engine::Messages<engine::PointerHits>>().write(engine::PointerHits{
        engine::PointerId::mouse(), {{see_through, engine::HitData{camera, 0.0f, std::nullopt, std::nullopt}}}, 0.5f});
    harness_.update();
    EXPECT_EQ(world().resource<LastHits>().hits.size(), 1u);
}

TEST_F(MeshPicking, NothingIsPickedWithoutACursorOrBeyondTheFarPlane) {
    camera_facing(glm::vec3(0), glm::vec3(0, 0, 1), 2000.0f);  // the far plane is 1000 away
    spawn_grid(Transform{});
    EXPECT_TRUE(pick().empty());

    camera_facing(glm::vec3(0), glm::vec3(0, 0, 1), 10.0f);
    world().get_mut<engine::Window>(window_).write().physical_cursor_position.reset();
    EXPECT_TRUE(pick().empty());
}

TEST_F(MeshPicking, AMeshAssetHasOneHierarchyRebuiltWhenItChanges) {
    camera_facing(glm::vec3(0), glm::vec3(0, 0, 1), 10.0f);
    spawn_grid(Transform::from_xyz(-0.5f, 0, 0));
    spawn_grid(Transform::from_xyz(0.5f, 0, 1));
    const auto far_away = world().resource<engine::Assets<engine::Mesh>>().add(grid_mesh());
    world().spawn(engine::Mesh3d{far_away}, Transform::from_xyz(50, 0, 0), engine::MeshPickable{});
    const auto& first = pick();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].hits.size(), 2u);
    EXPECT_NEAR(first[0].hits[0].second.position.z, 1.0f, 1e-4f);
    // One hierarchy for both; a mesh asset the pointer does not come near gets none.
    const auto& cache = world().resource<engine::MeshBvhCache>().meshes;
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.at(grid_.id()).bvh, nullptr);
    EXPECT_EQ(cache.at(far_away.id()).bvh, nullptr);

    // The grid moves 3 units towards the camera in its own space: the hits follow.
    engine::Mesh moved = grid_mesh();
    std::vector<glm::vec3> positions;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i)
            positions.emplace_back(-1.0f + 2.0f * i / kCells, -1.0f + 2.0f * j / kCells, 3.0f);
    (void)moved.insert_attribute(engine::Mesh::ATTRIBUTE_POSITION, positions);
    *world().resource<engine::Assets<engine::Mesh>>().get_mut(grid_.id()) = std::move(moved);
    const auto& second = pick();
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(second[0].hits.size(), 2u);
    EXPECT_NEAR(second[0].hits[0].second.position.z, 4.0f, 1e-4f);
}

}  // namespace
