#include "engine/render/mesh.hpp"

#include <array>

namespace engine {

std::uint32_t vertex_format_size(VertexFormat format) {
    switch (format) {
        case VertexFormat::Float32:
        case VertexFormat::Uint32:
        case VertexFormat::Unorm8x4:
            return 4;
        case VertexFormat::Float32x2:
        case VertexFormat::Uint16x4:
            return 8;
        case VertexFormat::Float32x3:
            return 12;
        case VertexFormat::Float32x4:
            return 16;
    }
    return 0;
}

std::string_view to_string(MeshError error) {
    switch (error) {
        case MeshError::FormatMismatch:
            return "the values do not match the attribute's format";
        case MeshError::MissingPosition:
            return "the mesh has no positions";
        case MeshError::VertexCountMismatch:
            return "the mesh's attributes have different lengths";
        case MeshError::IndexOutOfRange:
            return "an index refers past the last vertex";
        case MeshError::TooLarge:
            return "the mesh has more vertices or indices than supported";
    }
    return "unknown mesh error";
}

std::size_t Indices::size() const {
    return std::visit([](const auto& v) { return v.size(); }, values_);
}

std::uint32_t Indices::get(std::size_t i) const {
    return std::visit([i](const auto& v) { return static_cast<std::uint32_t>(v[i]); }, values_);
}

const std::byte* Indices::bytes() const {
    return std::visit([](const auto& v) { return reinterpret_cast<const std::byte*>(v.data()); }, values_);
}

const MeshAttributeData* Mesh::attribute(std::uint32_t id) const {
    auto it = attributes_.find(id);
    return it == attributes_.end() ? nullptr : &it->second;
}

std::uint32_t Mesh::vertex_count() const {
    const MeshAttributeData* position = attribute(ATTRIBUTE_POSITION.id);
    return position ? position->count : 0;
}

tl::expected<void, MeshError> Mesh::validate() const {
    const MeshAttributeData* position = attribute(ATTRIBUTE_POSITION.id);
    if (!position)
        return tl::unexpected(MeshError::MissingPosition);
    const std::uint32_t count = position->count;
    if (count > kMaxMeshElements)
        return tl::unexpected(MeshError::TooLarge);
    for (const auto& [id, data] : attributes_)
        if (data.count != count)
            return tl::unexpected(MeshError::VertexCountMismatch);
    if (indices_) {
        if (indices_->size() > kMaxMeshElements)
            return tl::unexpected(MeshError::TooLarge);
        for (std::size_t i = 0; i < indices_->size(); ++i)
            if (indices_->get(i) >= count)
                return tl::unexpected(MeshError::IndexOutOfRange);
    }
    return {};
}

Mesh Mesh::cuboid(float x_length, float y_length, float z_length) {
    const glm::vec3 h(x_length / 2, y_length / 2, z_length / 2);
    struct Face {
        glm::vec3 normal;
        glm::vec3 u;  // towards the face's right, seen from outside
        glm::vec3 v;  // towards the face's top
    };
    const std::array<Face, 6> faces{{
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    }};
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint16_t> indices;
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint16_t>(positions.size());
        const std::array<glm::vec2, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        for (glm::vec2 c : corners) {
            positions.push_back((f.normal + f.u * c.x + f.v * c.y) * h);
            normals.push_back(f.normal);
            uvs.emplace_back((c.x + 1) / 2, (1 - c.y) / 2);
        }
        // Counter-clockwise seen from outside.
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<std::uint16_t>(base + i));
    }
    return Mesh(PrimitiveTopology::TriangleList)
        .with_attribute(ATTRIBUTE_POSITION, positions)
        .with_attribute(ATTRIBUTE_NORMAL, normals)
        .with_attribute(ATTRIBUTE_UV_0, uvs)
        .with_indices(Indices::u16(std::move(indices)));
}

Mesh Mesh::rectangle(float width, float height) {
    const float x = width / 2;
    const float y = height / 2;
    return Mesh(PrimitiveTopology::TriangleList)
        .with_attribute(ATTRIBUTE_POSITION, std::vector<glm::vec3>{{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}})
        .with_attribute(ATTRIBUTE_NORMAL, std::vector<glm::vec3>(4, glm::vec3(0, 0, 1)))
        .with_attribute(ATTRIBUTE_UV_0, std::vector<glm::vec2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}})
        .with_indices(Indices::u16({0, 1, 2, 0, 2, 3}));
}

}  // namespace engine
