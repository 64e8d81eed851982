#include "engine/physics/mesh_collider.hpp"

#include <cstring>

namespace engine {

tl::expected<Collider, ColliderError> trimesh_from_mesh(const Mesh& mesh) {
    const MeshAttributeData* positions = mesh.attribute(Mesh::ATTRIBUTE_POSITION.id);
    if (!positions || positions->attribute.format != VertexFormat::Float32x3 ||
        positions->bytes.size() != std::size_t{positions->count} * sizeof(glm::vec3))
        return tl::unexpected(ColliderError::NoPositions);
    std::vector<glm::vec3> vertices(positions->count);
    if (!vertices.empty())
        std::memcpy(vertices.data(), positions->bytes.data(), positions->bytes.size());

    const auto& indices = mesh.indices();
    const std::size_t count = indices ? indices->size() : vertices.size();
    const auto index = [&](std::size_t i) { return indices ? indices->get(i) : static_cast<std::uint32_t>(i); };
    std::vector<std::array<std::uint32_t, 3>> triangles;
    if (mesh.topology() == PrimitiveTopology::TriangleList) {
        triangles.reserve(count / 3);
        for (std::size_t i = 0; i + 2 < count; i += 3)
            triangles.push_back({index(i), index(i + 1), index(i + 2)});
    } else if (mesh.topology() == PrimitiveTopology::TriangleStrip) {
        for (std::size_t i = 0; i + 2 < count; ++i) {
            // Odd strip triangles are listed in swapped order so that all keep the strip's winding.
            if (i % 2 == 0)
                triangles.push_back({index(i), index(i + 1), index(i + 2)});
            else
                triangles.push_back({index(i + 1), index(i), index(i + 2)});
        }
    }
    return Collider::trimesh(std::move(vertices), std::move(triangles));
}

}  // namespace engine
