#include "engine/physics/collider.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/collider_data.hpp"

namespace engine {

namespace detail {

ColliderData::~ColliderData() {
    // The shape reads the mesh and the heights, so it goes first.
    bullet.reset();
    mesh.reset();
}

ScaledShape scale_shape(const ColliderData& data, glm::vec3 scale) {
    ScaledShape out;
    out.shape = data.bullet.get();
    out.offset = data.offset;
    out.normal = data.normal;
    if (glm::abs(scale) == glm::vec3(1.0f))
        return out;
    // Bullet divides by the scale of meshes and height fields; a flattened axis keeps a sliver of size.
    scale = glm::max(glm::abs(scale), glm::vec3(1e-6f));
    const auto bt = [](glm::vec3 v) { return btVector3(v.x, v.y, v.z); };
    switch (data.shape) {
        case ColliderShape::Cuboid: {
            const auto& box = static_cast<const btBoxShape&>(*data.bullet);
            const btVector3 half = box.getHalfExtentsWithMargin() * bt(scale);
            auto scaled = std::make_unique<btBoxShape>(half);
            scaled->setMargin(std::min({box.getMargin(), half.x(), half.y(), half.z()}));
            out.owned = std::move(scaled);
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const btSphereShape&>(*data.bullet);
            out.owned = std::make_unique<btSphereShape>(sphere.getRadius() * std::max({scale.x, scale.y, scale.z}));
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const btCapsuleShape&>(*data.bullet);
            out.owned = std::make_unique<btCapsuleShape>(capsule.getRadius() * std::max(scale.x, scale.z),
                                                         2.0f * capsule.getHalfHeight() * scale.y);
            break;
        }
        case ColliderShape::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            hull->setMargin(data.bullet->getMargin());
            for (const glm::vec3& p : data.vertices)
                hull->addPoint(bt(p * scale), false);
            hull->recalcLocalAabb();
            out.owned = std::move(hull);
            break;
        }
        case ColliderShape::HalfSpace:
            // Normals take the inverse scale; a flattened axis leaves the normal along it.
            out.normal = glm::normalize(data.normal / scale);
            out.owned = std::make_unique<btStaticPlaneShape>(bt(out.normal), 0.0f);
            break;
        case ColliderShape::TriangleMesh:
            out.owned = std::make_unique<btScaledBvhTriangleMeshShape>(
                static_cast<btBvhTriangleMeshShape*>(data.bullet.get()), bt(scale));
            break;
        case ColliderShape::HeightField: {
            auto field = std::make_unique<btHeightfieldTerrainShape>(
                static_cast<int>(data.columns), static_cast<int>(data.rows), data.heights.data(), 1.0f, data.min_height,
                data.max_height, 1, PHY_FLOAT, false);
            field->setLocalScaling(data.bullet->getLocalScaling() * bt(scale));
            out.offset = data.offset * scale;
            out.owned = std::move(field);
            break;
        }
    }
    out.shape = out.owned.get();
    return out;
}

}  // namespace detail

namespace {

using detail::ColliderData;

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

btVector3 bt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}

// Bullet keeps a collision margin inside a box's extents; it may not exceed the box's smallest half extent.
constexpr float kDefaultMargin = 0.04f;

// Bullet keeps a hull's margin outside its points; a thin one keeps the shape close to the points while contacts
// between hulls stay stable.
constexpr float kHullMargin = 0.01f;

tl::expected<Collider, ColliderError> refuse(ColliderError error) {
    return tl::unexpected(error);
}

// Whether every point lies on one line (or on one point), within a tolerance relative to the set's size.
bool collinear(const std::vector<glm::vec3>& points) {
    const glm::dvec3 origin(points.front());
    glm::dvec3 far(0.0);
    double far_length = 0.0;
    for (const glm::vec3& p : points) {
        const glm::dvec3 d = glm::dvec3(p) - origin;
        if (glm::dot(d, d) > far_length) {
            far_length = glm::dot(d, d);
            far = d;
        }
    }
    if (far_length == 0.0)
        return true;
    for (const glm::vec3& p : points) {
        const glm::dvec3 d = glm::dvec3(p) - origin;
        const glm::dvec3 c = glm::cross(far, d);
        if (glm::dot(c, c) > 1e-12 * far_length * glm::dot(d, d))
            return false;
    }
    return true;
}

}  // namespace

std::string_view to_string(ColliderError error) {
    switch (error) {
        case ColliderError::NotFinite:
            return "a collider size, point, height or scale is not finite";
        case ColliderError::NegativeSize:
            return "a collider size or height scale is negative, or a height-field extent is not positive";
        case ColliderError::DegenerateHull:
            return "a convex hull needs at least three points not on one line";
        case ColliderError::ZeroNormal:
            return "a half-space normal has zero length";
        case ColliderError::EmptyMesh:
            return "a triangle mesh has no triangles";
        case ColliderError::NoPositions:
            return "the mesh has no three-component float positions";
        case ColliderError::IndexOutOfRange:
            return "a triangle index is at or beyond the vertex count";
        case ColliderError::SizeMismatch:
            return "the heights do not fill a grid of at least two rows and two columns";
        case ColliderError::TooLarge:
            return "the collider has more elements, or higher heights, than the engine holds";
    }
    return "unknown collider error";
}

tl::expected<Collider, ColliderError> Collider::cuboid(glm::vec3 lengths) {
    if (!finite(lengths))
        return refuse(ColliderError::NotFinite);
    if (lengths.x < 0.0f || lengths.y < 0.0f || lengths.z < 0.0f)
        return refuse(ColliderError::NegativeSize);
    auto data = std::make_shared<ColliderData>();
    data->shape = ColliderShape::Cuboid;
    const glm::vec3 half = lengths * 0.5f;
    auto box = std::make_unique<btBoxShape>(bt(half));
    // btBoxShape keeps its margin inside the extents it was given, so the full extents stay as asked.
    box->setMargin(std::min({kDefaultMargin, half.x, half.y, half.z}));
    data->bullet = std::move(box);
    return Collider(std::move(data));
}

tl::expected<Collider, ColliderError> Collider::sphere(float radius) {
    if (!std::isfinite(radius))
        return refuse(ColliderError::NotFinite);
    if (radius < 0.0f)
        return refuse(ColliderError::NegativeSize);
    auto data = std::make_shared<ColliderData>();
    data->shape = ColliderShape::Sphere;
    data->bullet = std::make_unique<btSphereShape>(radius);
    return Collider(std::move(data));
}

tl::expected<Collider, ColliderError> Collider::capsule(float radius, float length) {
    if (!std::isfinite(radius) || !std::isfinite(length))
        return refuse(ColliderError::NotFinite);
    if (radius < 0.0f || length < 0.0f)
        return refuse(ColliderError::NegativeSize);
    auto data = std::make_shared<ColliderData>();
    data->shape = ColliderShape::Capsule;
    data->bullet = std::make_unique<btCapsuleShape>(radius, length);
    return Collider(std::move(data));
}

tl::expected<Collider, ColliderError> Collider::convex_hull(std::vector<glm::vec3> points) {
    if (points.size() > kMaxColliderElements)
        return refuse(ColliderError::TooLarge);
    if (!std::all_of(points.begin(), points.end(), finite))
        return refuse(ColliderError::NotFinite);
    if (points.size() < 3 || collinear(points))
        return refuse(ColliderError::DegenerateHull);
    auto data = std::make_shared<ColliderData>();
    data->shape = ColliderShape::ConvexHull;
    auto hull = std::make_unique<btConvexHullShape>();
    hull->setMargin(kHullMargin);
    for (const glm::vec3& p : points)
        hull->addPoint(bt(p), false);
    hull->recalcLocalAabb();
    data->bullet = std::move(hull);
    data->vertices = std::move(points);
    return Collider(std::move(data));
}

tl::expected<Collider, ColliderError> Collider::half_space(glm::vec3 normal) {
    if (!finite(normal))
        return refuse(ColliderError::NotFinite);
    const float length = glm::length(normal);
    if (!(length > 0.0f) || !std::isfinite(1.0f / length))
        return refuse(ColliderError::ZeroNormal);
    auto data = std::make_shared<ColliderData>();
    data->shape = ColliderShape::HalfSpace;
    data->normal = normal / length;
    data->bullet = std::make_unique<btStaticPlaneShape>(bt(data->normal), 0.0f);
    return Collider(std::move(data));
}

tl::expected<Collider, ColliderError> Collider::trimesh(std::vector<glm::vec3> vertices,
                                                        std::vector<std::array<std::uint32_t, 3>> triangles) {
    if (vertices.size() > kMaxColliderElements || triangles.size() > kMaxColliderElements)
        return refuse(ColliderError::TooLarge);
    if (triangles.empty())
        return refuse(ColliderError::EmptyMesh);
    if (!std::all_of(vertices.begin(), vertices.end(), finite))
        return refuse(ColliderError::NotFinite);
    auto data = std::make_shared<ColliderData>();
    data->indices.reserve(triangles.size() * 3);
    for (const auto& triangle : triangles) {
        for (std::uint32_t index : triangle) {
            if (index >= vertices.size())
                return refuse(ColliderError::IndexOutOfRange);
            data->indices.push_back(index);
        }
    }
    data->shape = ColliderShape::TriangleMesh;
    data->vertices = std::move(vertices);
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(triangles.size());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(data->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = sizeof(glm::vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->mesh = std::make_unique<btTriangleIndexVertexArray>();
    data->mesh->addIndexedMesh(part, PHY_INTEGER);
    data->bullet = std::make_unique<btBvhTriangleMeshShape>(data->mesh.get(), true);
    return Collider(std::move(data));
}

tl::expected<Collider, ColliderError> Collider::height_field(std::uint32_t rows, std::uint32_t columns,
                                                             const std::vector<float>& heights, glm::vec3 scale) {
    if (rows < 2 || columns < 2)
        return refuse(ColliderError::SizeMismatch);
    const std::uint64_t count = std::uint64_t{rows} * columns;
    if (count > kMaxColliderElements)
        return refuse(ColliderError::TooLarge);
    if (heights.size() != count)
        return refuse(ColliderError::SizeMismatch);
    if (!finite(scale))
        return refuse(ColliderError::NotFinite);
    if (!(scale.x > 0.0f) || !(scale.z > 0.0f) || scale.y < 0.0f)
        return refuse(ColliderError::NegativeSize);
    if (!std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); }))
        return refuse(ColliderError::NotFinite);
    // Bullet adds and scales the heights in single precision; beyond this range its bounds, and with them the
    // broadphase that every body shares, become infinite or not a number.
    const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    if (std::max(std::abs(double{*lowest}), std::abs(double{*highest})) * std::max(1.0, double{scale.y}) >
        kMaxColliderCoordinate)
        return refuse(ColliderError::TooLarge);

    auto data = std::make_shared<ColliderData>();
    data->shape = ColliderShape::HeightField;
    data->rows = rows;
    data->columns = columns;
    data->scale = scale;
    // Bullet reads the grid row by row, with x (columns) varying fastest.
    data->heights.resize(heights.size());
    for (std::uint32_t c = 0; c < columns; ++c)
        for (std::uint32_t r = 0; r < rows; ++r)
            data->heights[std::size_t{r} * columns + c] = heights[std::size_t{c} * rows + r];
    const auto [low, high] = std::minmax_element(data->heights.begin(), data->heights.end());
    // Bullet needs a non-empty height range; a flat grid gets a little room above and below.
    const float min_height = *low == *high ? *low - 0.5f : *low;
    const float max_height = *low == *high ? *high + 0.5f : *high;
    auto field = std::make_unique<btHeightfieldTerrainShape>(static_cast<int>(columns), static_cast<int>(rows),
                                                             data->heights.data(), 1.0f, min_height, max_height, 1,
                                                             PHY_FLOAT, false);
    field->setLocalScaling(
        btVector3(scale.x / static_cast<float>(columns - 1), scale.y, scale.z / static_cast<float>(rows - 1)));
    data->min_height = min_height;
    data->max_height = max_height;
    data->offset = glm::vec3(0.0f, (min_height + max_height) * 0.5f * scale.y, 0.0f);
    data->bullet = std::move(field);
    return Collider(std::move(data));
}

ColliderShape Collider::shape() const {
    return data_->shape;
}

}  // namespace engine
