// Collision shapes. A `Collider` on a body entity, or on entities below it, gives the body its shape; shapes built
// from game data (hulls, meshes, height fields) are checked first and refused with a `ColliderError`.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <tl/expected.hpp>

class btCollisionShape;

namespace engine {

enum class ColliderShape : std::uint8_t { Cuboid, Sphere, Capsule, ConvexHull, HalfSpace, TriangleMesh, HeightField };

enum class ColliderError : std::uint8_t {
    NotFinite,        // a size, point, height or scale is infinite or not a number
    NegativeSize,     // a length, radius or height scale below zero, or a height-field extent that is not positive
    DegenerateHull,   // fewer than three points, or all of them on one line
    ZeroNormal,       // a half-space normal of zero length
    EmptyMesh,        // a triangle mesh without triangles
    NoPositions,      // a render mesh without three-component float positions
    IndexOutOfRange,  // a triangle index at or beyond the vertex count
    SizeMismatch,     // heights that do not fill the grid, or a grid with fewer than two rows or columns
    TooLarge,         // more vertices, triangles or heights than kMaxColliderElements, or a scaled height beyond
                      // kMaxColliderCoordinate
};

std::string_view to_string(ColliderError error);

// The most vertices, triangles or heights one collider may hold.
inline constexpr std::size_t kMaxColliderElements = std::size_t{1} << 24;
// The largest distance from its origin (metres) that a height field's scaled heights may reach.
inline constexpr double kMaxColliderCoordinate = 1e18;

namespace detail {
struct ColliderData;
}

// A built collision shape, shared by copies. On an entity it takes the entity's scale in the world. Two colliders are
// equal when they are the same built shape, so a body is rebuilt only when a collider is replaced, not when one is
// merely read.
class Collider {
public:
    // A box of the given full side lengths, centred on the collider's origin.
    static tl::expected<Collider, ColliderError> cuboid(glm::vec3 lengths);
    static tl::expected<Collider, ColliderError> sphere(float radius);
    // A capsule along the local y axis: a segment of `length` from -length/2 to +length/2, widened by `radius`.
    static tl::expected<Collider, ColliderError> capsule(float radius, float length);
    // The convex hull of the points, in the collider's local space, with a 1 cm margin around it.
    static tl::expected<Collider, ColliderError> convex_hull(std::vector<glm::vec3> points);
    // Everything behind the plane through the collider's origin with the outward `normal` (normalised here).
    static tl::expected<Collider, ColliderError> half_space(glm::vec3 normal);
    // A hollow triangle soup; triangles are wound either way.
    static tl::expected<Collider, ColliderError> trimesh(std::vector<glm::vec3> vertices,
                                                         std::vector<std::array<std::uint32_t, 3>> triangles);
    // A grid of `rows` x `columns` heights centred on the collider's origin: rows run along local z, columns along
    // local x, and the grid spans scale.x by scale.z; heights are multiplied by scale.y. `heights` lists the grid
    // column by column: all rows of column 0, then all rows of column 1, and so on.
    static tl::expected<Collider, ColliderError> height_field(std::uint32_t rows, std::uint32_t columns,
                                                              const std::vector<float>& heights, glm::vec3 scale);

    ColliderShape shape() const;

    const detail::ColliderData& data() const { return *data_; }

    friend bool operator==(const Collider& a, const Collider& b) { return a.data_ == b.data_; }

private:
    explicit Collider(std::shared_ptr<detail::ColliderData> data) : data_(std::move(data)) {}
    std::shared_ptr<detail::ColliderData> data_;
};

}  // namespace engine
