// Meshes: vertex attributes keyed by numeric identity (the eight built-ins 0 to 7, custom ones from 8), optional
// 16- or 32-bit indices and a primitive topology. `Mesh3d` places a mesh asset on an entity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <tl/expected.hpp>

#include "engine/asset/handle.hpp"
#include "engine/render/render_asset_usages.hpp"

namespace engine {

enum class VertexFormat : std::uint8_t { Float32, Float32x2, Float32x3, Float32x4, Uint32, Uint16x4, Unorm8x4 };

std::uint32_t vertex_format_size(VertexFormat format);

// One kind of vertex data: its name, its identity (the key meshes and pipelines use) and its format.
struct MeshVertexAttribute {
    std::string_view name;
    std::uint32_t id = 0;
    VertexFormat format = VertexFormat::Float32x3;

    friend constexpr bool operator==(const MeshVertexAttribute& a, const MeshVertexAttribute& b) {
        return a.id == b.id && a.format == b.format && a.name == b.name;
    }
};

// The first identity free for attributes of the game's own.
inline constexpr std::uint32_t kFirstCustomAttributeId = 8;

enum class PrimitiveTopology : std::uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };

class Indices {
public:
    static Indices u16(std::vector<std::uint16_t> values) { return Indices(std::move(values)); }
    static Indices u32(std::vector<std::uint32_t> values) { return Indices(std::move(values)); }

    bool is_u32() const { return std::holds_alternative<std::vector<std::uint32_t>>(values_); }
    std::size_t size() const;
    std::uint32_t get(std::size_t i) const;
    const std::byte* bytes() const;
    std::size_t byte_size() const { return size() * (is_u32() ? 4 : 2); }

private:
    template <class V>
    explicit Indices(V values) : values_(std::move(values)) {}
    std::variant<std::vector<std::uint16_t>, std::vector<std::uint32_t>> values_;
};

struct MeshAttributeData {
    MeshVertexAttribute attribute;
    std::vector<std::byte> bytes;
    std::uint32_t count = 0;
};

enum class MeshError {
    FormatMismatch,       // the values' element type does not match the attribute's format
    MissingPosition,      // no ATTRIBUTE_POSITION
    VertexCountMismatch,  // attributes of different lengths
    IndexOutOfRange,      // an index at or beyond the vertex count
    TooLarge,             // more vertices or indices than kMaxMeshElements
};

std::string_view to_string(MeshError error);

// The most vertices or indices a mesh may have; more is refused before anything is uploaded.
inline constexpr std::uint32_t kMaxMeshElements = 1u << 26;

namespace detail {
template <class T>
constexpr std::optional<VertexFormat> vertex_format_of() {
    if constexpr (std::is_same_v<T, float>)
        return VertexFormat::Float32;
    if constexpr (std::is_same_v<T, glm::vec2>)
        return VertexFormat::Float32x2;
    if constexpr (std::is_same_v<T, glm::vec3>)
        return VertexFormat::Float32x3;
    if constexpr (std::is_same_v<T, glm::vec4>)
        return VertexFormat::Float32x4;
    if constexpr (std::is_same_v<T, std::uint32_t>)
        return VertexFormat::Uint32;
    if constexpr (std::is_same_v<T, glm::u16vec4>)
        return VertexFormat::Uint16x4;
    if constexpr (std::is_same_v<T, glm::u8vec4>)
        return VertexFormat::Unorm8x4;
    return std::nullopt;
}
}  // namespace detail

class Mesh {
public:
    static constexpr MeshVertexAttribute ATTRIBUTE_POSITION{"Vertex_Position", 0, VertexFormat::Float32x3};
    static constexpr MeshVertexAttribute ATTRIBUTE_NORMAL{"Vertex_Normal", 1, VertexFormat::Float32x3};
    static constexpr MeshVertexAttribute ATTRIBUTE_UV_0{"Vertex_Uv", 2, VertexFormat::Float32x2};
    static constexpr MeshVertexAttribute ATTRIBUTE_UV_1{"Vertex_Uv_1", 3, VertexFormat::Float32x2};
    static constexpr MeshVertexAttribute ATTRIBUTE_TANGENT{"Vertex_Tangent", 4, VertexFormat::Float32x4};
    static constexpr MeshVertexAttribute ATTRIBUTE_COLOR{"Vertex_Color", 5, VertexFormat::Float32x4};
    static constexpr MeshVertexAttribute ATTRIBUTE_JOINT_WEIGHT{"Vertex_JointWeight", 6, VertexFormat::Float32x4};
    static constexpr MeshVertexAttribute ATTRIBUTE_JOINT_INDEX{"Vertex_JointIndex", 7, VertexFormat::Uint16x4};

    explicit Mesh(PrimitiveTopology topology, RenderAssetUsages usages = RenderAssetUsages::Default)
        : topology_(topology), usages_(usages) {}

    // Sets (or replaces) an attribute's values. The element type must match the attribute's format.
    template <class T>
    tl::expected<void, MeshError> insert_attribute(const MeshVertexAttribute& attribute, const std::vector<T>& values) {
        constexpr std::optional<VertexFormat> format = detail::vertex_format_of<T>();
        static_assert(format.has_value(), "no vertex format holds this element type");
        if (*format != attribute.format)
            return tl::unexpected(MeshError::FormatMismatch);
        MeshAttributeData data{attribute, std::vector<std::byte>(values.size() * sizeof(T)),
                               static_cast<std::uint32_t>(values.size())};
        if (!values.empty())
            std::memcpy(data.bytes.data(), values.data(), data.bytes.size());
        attributes_.insert_or_assign(attribute.id, std::move(data));
        return {};
    }
    // Builder form for meshes made in code, whose formats are known to match.
    template <class T>
    Mesh&& with_attribute(const MeshVertexAttribute& attribute, const std::vector<T>& values) && {
        (void)insert_attribute(attribute, values);
        return std::move(*this);
    }
    void remove_attribute(std::uint32_t id) { attributes_.erase(id); }
    const MeshAttributeData* attribute(std::uint32_t id) const;
    // Every attribute, by identity.
    const std::map<std::uint32_t, MeshAttributeData>& attributes() const { return attributes_; }

    void insert_indices(Indices indices) { indices_ = std::move(indices); }
    Mesh&& with_indices(Indices indices) && {
        insert_indices(std::move(indices));
        return std::move(*this);
    }
    const std::optional<Indices>& indices() const { return indices_; }

    PrimitiveTopology topology() const { return topology_; }
    RenderAssetUsages asset_usage() const { return usages_; }
    // The number of vertices: the length of the position attribute (0 without one).
    std::uint32_t vertex_count() const;
    // Checks what the GPU needs: positions, equal attribute lengths, indices within the vertices.
    tl::expected<void, MeshError> validate() const;

    // A box centred on the origin with the given full extents, with normals and UVs, 24 vertices and 36 u16 indices.
    static Mesh cuboid(float x_length, float y_length, float z_length);
    // A rectangle in the XY plane, centred on the origin and facing +Z, with normals and UVs (0,0 at the top left).
    static Mesh rectangle(float width, float height);

private:
    PrimitiveTopology topology_;
    RenderAssetUsages usages_;
    std::map<std::uint32_t, MeshAttributeData> attributes_;
    std::optional<Indices> indices_;
};

// The mesh an entity shows, placed by its GlobalTransform and drawn with its MeshMaterial3d (an entity without a
// material is not drawn).
struct Mesh3d {
    Handle<Mesh> handle;
};

}  // namespace engine
