#include "game-assets/model_source/native_geometry/validated_vertex_topology_assembly.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kelvane_game_assets::model_source::native_geometry {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A unit right triangle in the source's XY plane (Z up), all parts present.
std::vector<NativeSourceVertex> triangle() {
    std::vector<NativeSourceVertex> vertices(3);
    const Vec3 positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        vertices[i].position = positions[i];
        vertices[i].colour = Vec4{0.5f, 0.5f, 0.5f, 1};
        vertices[i].texture_sets = {Vec3{positions[i][0], positions[i][1], 0.25f}, Vec3{0, 0, 0}, Vec3{1, 1, 0}};
    }
    return vertices;
}

const std::vector<std::uint32_t> kTriangle{0, 1, 2};

std::vector<ValidatedVertex> assemble(const std::vector<NativeSourceVertex>& vertices,
                                      const std::vector<std::uint32_t>& indices = kTriangle) {
    auto result = assemble_validated_vertices(vertices, indices, "m.tqb", NativeModelFamily::Tqb);
    EXPECT_TRUE(result) << (result ? "" : result.error().display());
    return result ? *result : std::vector<ValidatedVertex>{};
}

TEST(ValidatedVertexTopologyTest, ConvertsAxesAndDerivesUnitNormalsAndTangents) {
    const auto out = assemble(triangle());
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].position, (Vec3{0, 0, -1}));
    // The source's +Z face normal is +Y here.
    EXPECT_EQ(out[0].normal, (Vec3{0, 1, 0}));
    EXPECT_NEAR(out[0].tangent[0], 1, 1e-6);
    EXPECT_EQ(std::fabs(out[0].tangent[3]), 1);
    EXPECT_EQ(out[1].uv[0], (Vec2{1, 0}));
    EXPECT_EQ(out[1].uv_effects, (Vec3{0.25f, 0, 0}));
}

TEST(ValidatedVertexTopologyTest, EmptyOrNonFinitePositionsFailTheGeometry) {
    auto bad = triangle();
    bad[1].position[2] = kNaN;
    for (const auto& vertices : {std::vector<NativeSourceVertex>{}, bad}) {
        const auto result = assemble_validated_vertices(vertices, kTriangle, "m.nif", NativeModelFamily::Nif);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind.value,
                  (NativeGeometryLoweringErrorKind{
                      NativeGeometryLoweringErrorKind::InvalidVertexData{"positions are empty or non-finite"}}
                       .value));
        EXPECT_EQ(result.error().family, NativeModelFamily::Nif);
    }
}

TEST(ValidatedVertexTopologyTest, ColoursAndTextureSetsAreAllOrNothingPerMesh) {
    auto one_missing = triangle();
    one_missing[2].colour.reset();
    one_missing[1].texture_sets[1].reset();
    const auto out = assemble(one_missing);
    for (const auto& vertex : out) {
        EXPECT_FALSE(vertex.colour);
        EXPECT_TRUE(vertex.uv[0] && vertex.uv[2]);
        EXPECT_FALSE(vertex.uv[1]);
    }
    EXPECT_EQ(out[0].uv_effects[0], 0.25f);

    auto clamped = triangle();
    clamped[0].colour = Vec4{1.5f, -0.2f, 0.5f, 1};
    EXPECT_EQ(assemble(clamped)[0].colour, (Vec4{1, 0, 0.5f, 1}));

    auto non_finite = triangle();
    non_finite[0].colour = Vec4{kNaN, 0, 0, 1};
    non_finite[0].texture_sets[2] = Vec3{kNaN, 0, 0};
    const auto dropped = assemble(non_finite);
    EXPECT_FALSE(dropped[1].colour);
    EXPECT_FALSE(dropped[1].uv[2]);
}

TEST(ValidatedVertexTopologyTest, NormalsFallBackFromAuthoredToDerivedToUp) {
    auto vertices = triangle();
    vertices[0].normal = Vec3{0, 0, 0};  // too short: derived
    vertices[1].normal = Vec3{2, 0, 0};  // authored, normalised
    vertices.push_back(vertices[2]);     // used by no triangle, no normal
    vertices[3].position = {5, 5, 5};
    vertices[0].auxiliary_vector = Vec3{1, 2, 3};
    const auto out = assemble(vertices);
    EXPECT_EQ(out[0].normal, (Vec3{0, 1, 0}));
    EXPECT_EQ(out[1].normal, (Vec3{1, 0, 0}));
    EXPECT_EQ(out[3].normal, (Vec3{0, 1, 0}));
    EXPECT_EQ(out[0].auxiliary_vector, (Vec3{1, 3, -2}));
    EXPECT_EQ(out[1].auxiliary_vector, (Vec3{0, 0, 0}));
}

TEST(ValidatedVertexTopologyTest, IndexStreamsMustBeTriangularAndInRange) {
    const std::pair<std::vector<std::uint32_t>, const char*> cases[] = {
        {{}, "index stream is empty or is not triangular"},
        {{0, 1}, "index stream is empty or is not triangular"},
        {{0, 1, 3}, "index references a vertex outside the geometry"},
        {{0, 1, 2}, nullptr},
    };
    for (const auto& [indices, detail] : cases) {
        const auto result = validate_native_index_stream(indices, 3, "m.tqb", NativeModelFamily::Tqb);
        if (detail == nullptr) {
            EXPECT_TRUE(result);
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind.value,
                  (NativeGeometryLoweringErrorKind{NativeGeometryLoweringErrorKind::InvalidTopology{detail}}.value));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::model_source::native_geometry
