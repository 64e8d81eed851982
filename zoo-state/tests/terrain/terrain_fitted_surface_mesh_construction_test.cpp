#include "zoo-state/terrain/terrain_fitted_surface_mesh_construction.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/ecs/world.hpp"
#include "zoo-state/tests/terrain/terrain_fixture.hpp"

namespace kelvane_zoo_state::terrain {
namespace {

template <class T>
std::vector<T> attribute_values(const engine::Mesh& mesh, const engine::MeshVertexAttribute& attribute) {
    const engine::MeshAttributeData* data = mesh.attribute(attribute.id);
    std::vector<T> values(data->count);
    std::memcpy(values.data(), data->bytes.data(), data->bytes.size());
    return values;
}

// A terrain of `chunks` x 1 chunks of 16 x 16 cells of 1 m, chunk keys counted from the world origin so that chunk
// (k, 0) covers x and z from 16k (x) and 0 (z) onwards.
class TerrainFittedSurfaceMesh : public ::testing::Test {
protected:
    void build_terrain(std::uint32_t chunks, const std::function<void(TerrainAsset&)>& shape = {}) {
        TerrainAsset asset = testing::make_terrain_asset(16 * chunks + 1, 17, 1.0F, chunks, 1);
        if (shape)
            shape(asset);
        handle = assets.add(std::move(asset));
        index.span_m = 16.0F;
        for (std::uint32_t k = 0; k < chunks; ++k) {
            TerrainChunk chunk;
            chunk.terrain_asset = handle;
            chunk.source_coord = {static_cast<std::int32_t>(k), 0};
            chunk.chunk_coord = {static_cast<std::int32_t>(k), 0};
            chunk.origin_x = 16.0F * static_cast<float>(k);
            chunk.vertex_spacing_m = 1.0F;
            chunk.vertices_per_side = 17;
            index.chunks[chunk.chunk_coord] = world.spawn(chunk);
        }
    }

    // Removes the chunks of the previous terrain.
    void reset() {
        for (const auto& [key, chunk] : index.chunks)
            world.despawn(chunk);
        index = TerrainIndex{};
    }

    std::optional<engine::Mesh> build(float size, glm::vec3 centre, float yaw = 0.0F) {
        return build_terrain_fitted_surface_mesh(size, centre, yaw, index, assets, chunk_query.get());
    }

    // Sum of the triangle areas projected onto the ground plane, square metres.
    static float projected_area(const engine::Mesh& mesh) {
        auto positions = attribute_values<glm::vec3>(mesh, engine::Mesh::ATTRIBUTE_POSITION);
        const engine::Indices& indices = *mesh.indices();
        float area = 0.0F;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            glm::vec3 a = positions[indices.get(i)];
            glm::vec3 b = positions[indices.get(i + 1)];
            glm::vec3 c = positions[indices.get(i + 2)];
            area += 0.5F * std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
        }
        return area;
    }

    engine::World world;
    engine::WorldQuery<const TerrainChunk&, engine::Opt<const EditedTerrainSamples&>> chunk_query{world};
    engine::Assets<TerrainAsset> assets{
        std::make_shared<engine::AssetHandleProvider>(engine::type_id<TerrainAsset>(), "TerrainAsset")};
    engine::Handle<TerrainAsset> handle;
    TerrainIndex index;
};

TEST_F(TerrainFittedSurfaceMesh, FlatGroundLiftedWithTheFootprintMappedToTheUnitSquare) {
    build_terrain(1);
    for (float yaw : {0.0F, std::numbers::pi_v<float> / 2.0F}) {
        auto mesh = build(2.0F, {10.0F, 0.0F, 10.0F}, yaw);
        ASSERT_TRUE(mesh);
        ASSERT_TRUE(mesh->validate());
        EXPECT_EQ(mesh->topology(), engine::PrimitiveTopology::TriangleList);
        auto positions = attribute_values<glm::vec3>(*mesh, engine::Mesh::ATTRIBUTE_POSITION);
        auto normals = attribute_values<glm::vec3>(*mesh, engine::Mesh::ATTRIBUTE_NORMAL);
        auto uvs = attribute_values<glm::vec2>(*mesh, engine::Mesh::ATTRIBUTE_UV_0);
        int corners_seen = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            EXPECT_FLOAT_EQ(positions[i].y, 0.015F);
            EXPECT_EQ(normals[i], glm::vec3(0.0F, 1.0F, 0.0F));
            glm::vec2 expected_low = yaw == 0.0F ? glm::vec2(0, 0) : glm::vec2(1, 0);
            glm::vec2 expected_high = yaw == 0.0F ? glm::vec2(1, 1) : glm::vec2(0, 1);
            if (positions[i].x == -1.0F && positions[i].z == -1.0F) {
                ++corners_seen;
                EXPECT_NEAR(uvs[i].x, expected_low.x, 1e-6F);
                EXPECT_NEAR(uvs[i].y, expected_low.y, 1e-6F);
            }
            if (positions[i].x == 1.0F && positions[i].z == 1.0F) {
                ++corners_seen;
                EXPECT_NEAR(uvs[i].x, expected_high.x, 1e-6F);
                EXPECT_NEAR(uvs[i].y, expected_high.y, 1e-6F);
            }
        }
        EXPECT_GE(corners_seen, 2);
        // Eight whole triangles inside, plus the zero-area cuts of the cells touching the square's far edges.
        EXPECT_GT(mesh->indices()->size(), 8U * 3);
        EXPECT_FLOAT_EQ(projected_area(*mesh), 4.0F);
    }
}

TEST_F(TerrainFittedSurfaceMesh, FollowsTheSlopeTileDiagonal) {
    // One raised vertex at the far corner of cell (2, 2): chunk local (3, 3) is asset vertex (3, 13).
    for (std::uint8_t orientation : {0, 1}) {
        reset();
        build_terrain(1, [&](TerrainAsset& asset) {
            testing::vertex_at(asset, 3, 13).height = 1.0F;
            asset.slope_orientations.assign(asset.slope_orientations.size(), orientation);
        });
        auto mesh = build(0.5F, {2.5F, 0.0F, 2.5F});
        ASSERT_TRUE(mesh);
        auto normals = attribute_values<glm::vec3>(*mesh, engine::Mesh::ATTRIBUTE_NORMAL);
        bool any_level = std::any_of(normals.begin(), normals.end(),
                                     [](const glm::vec3& n) { return n == glm::vec3(0.0F, 1.0F, 0.0F); });
        // Split along P01-P10 (orientation 0) leaves one triangle level; along P00-P11 both rise to P11.
        EXPECT_EQ(any_level, orientation == 0) << int(orientation);
        EXPECT_FLOAT_EQ(projected_area(*mesh), 0.25F) << int(orientation);
        for (const glm::vec3& n : normals)
            EXPECT_NEAR(glm::length(n), 1.0F, 1e-6F);
    }
}

TEST_F(TerrainFittedSurfaceMesh, CrossesChunksButNotTheTerrainEdge) {
    build_terrain(2);
    auto across = build(2.0F, {16.0F, 0.0F, 8.0F});
    ASSERT_TRUE(across);
    EXPECT_FLOAT_EQ(projected_area(*across), 4.0F);
    auto positions = attribute_values<glm::vec3>(*across, engine::Mesh::ATTRIBUTE_POSITION);
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](const glm::vec3& p) { return p.x < 0.0F; }));
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](const glm::vec3& p) { return p.x > 0.0F; }));
    EXPECT_FALSE(build(2.0F, {31.5F, 0.0F, 8.0F}));
    EXPECT_FALSE(build(2.0F, {8.0F, 0.0F, 15.5F}));
}

TEST_F(TerrainFittedSurfaceMesh, AnUpperBoundOnTheNextChunkNeedsThatChunk) {
    build_terrain(1);
    EXPECT_FALSE(build(2.0F, {15.0F, 0.0F, 8.0F}));
    reset();
    build_terrain(2);
    auto mesh = build(2.0F, {15.0F, 0.0F, 8.0F});
    ASSERT_TRUE(mesh);
    EXPECT_FLOAT_EQ(projected_area(*mesh), 4.0F);
}

TEST_F(TerrainFittedSurfaceMesh, InvalidInputAndMissingDataBuildNothing) {
    build_terrain(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float size;
        glm::vec3 centre;
    };
    for (const Case& c : {Case{"zero size", 0.0F, {8, 0, 8}}, Case{"negative size", -1.0F, {8, 0, 8}},
                          Case{"infinite size", std::numeric_limits<float>::infinity(), {8, 0, 8}},
                          Case{"centre not a number", 1.0F, {8, nan, 8}}, Case{"off the terrain", 1.0F, {-8, 0, 8}}})
        EXPECT_FALSE(build(c.size, c.centre)) << c.what;
    index.span_m = 0.0F;
    EXPECT_FALSE(build(1.0F, {8, 0, 8}));
    index.span_m = 16.0F;
    (void)assets.remove(handle.id());
    EXPECT_FALSE(build(1.0F, {8, 0, 8}));
}

TEST_F(TerrainFittedSurfaceMesh, TrianglesWhoseNormalCannotBeNormalisedFaceUp) {
    // A corner so high that the cross product's length overflows: both triangles of cell (2, 2) touch it.
    build_terrain(1, [](TerrainAsset& asset) { testing::vertex_at(asset, 3, 13).height = 3e38F; });
    auto mesh = build(0.5F, {2.5F, 0.0F, 2.5F});
    ASSERT_TRUE(mesh);
    for (const glm::vec3& n : attribute_values<glm::vec3>(*mesh, engine::Mesh::ATTRIBUTE_NORMAL))
        EXPECT_EQ(n, glm::vec3(0.0F, 1.0F, 0.0F));
}

TEST_F(TerrainFittedSurfaceMesh, EditedHeightsShapeTheMesh) {
    build_terrain(1);
    EditedTerrainSamples edited = testing::make_edited_samples(17, 250);
    world.insert(index.chunks.begin()->second, std::move(edited));
    auto mesh = build(1.0F, {4.5F, 1.0F, 4.5F});
    ASSERT_TRUE(mesh);
    for (const glm::vec3& p : attribute_values<glm::vec3>(*mesh, engine::Mesh::ATTRIBUTE_POSITION))
        EXPECT_FLOAT_EQ(p.y, 1.5F + 0.015F);
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
