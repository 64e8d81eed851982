// A small GLB writer for tests, fuzz seeds and benchmarks: one binary buffer, accessors appended to it, and the
// glTF JSON built as a tree the caller can extend. Files it makes are left for the glTF validator that
// scripts/test runs (`save_for_validation`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace kelvane_testing::gltf {

class GlbBuilder {
public:
    GlbBuilder();

    // The document; meshes, nodes, scenes, materials and so on are added to it directly.
    nlohmann::json& json() { return json_; }

    // Appends values as a new buffer view and accessor; returns the accessor index. `target` is the buffer view's
    // target (34962 vertices, 34963 indices, 0 none). Position accessors get their min and max.
    int add_floats(const std::vector<float>& values, std::string_view type, int target = 34962, bool bounds = false);
    int add_vec2(const std::vector<glm::vec2>& values);
    int add_vec3(const std::vector<glm::vec3>& values, bool bounds = false);
    int add_vec4(const std::vector<glm::vec4>& values);
    int add_mat4(const std::vector<glm::mat4>& values);
    int add_u32(const std::vector<std::uint32_t>& values, std::string_view type = "SCALAR", int target = 34962);
    int add_u16(const std::vector<std::uint16_t>& values, std::string_view type = "SCALAR", int target = 34962);
    int add_indices(const std::vector<std::uint32_t>& values) { return add_u32(values, "SCALAR", 34963); }
    // Appends raw bytes (an embedded image) as a buffer view; returns its index.
    int add_bytes(const std::vector<std::uint8_t>& bytes, std::string_view mime_type);

    // Appends an object to a top-level array ("meshes", "nodes" ...) and returns its index.
    int push(std::string_view array, nlohmann::json value);

    // The finished file: header, JSON chunk, binary chunk (each padded to four bytes).
    std::vector<std::byte> finish() const;

private:
    int add_view(const void* data, std::size_t size, int target);
    int add_accessor(int view, int component_type, std::size_t count, std::string_view type);

    nlohmann::json json_;
    std::vector<std::uint8_t> bin_;
};

// A triangle in the XY plane with normals, UVs and a base-colour material; one mesh, one node, one scene.
GlbBuilder triangle_glb();

// A skinned strip: `quads` quads stacked along +Y (two triangles each), two joints (a root node and its child one
// unit up), each vertex weighted to the nearer joint, with inverse bind matrices; one material, one scene; and the
// animation "wave" on the joints (a step translation, a linear rotation and a cubic-spline scale).
GlbBuilder skinned_strip_glb(std::uint32_t quads);

// Writes `bytes` as `<name>.glb` into the folder scripts/test validates ($KELVANE_GLB_OUTPUT_DIR, else
// "glb-output" in the working folder); returns the path written.
std::filesystem::path save_for_validation(std::string_view name, const std::vector<std::byte>& bytes);

}  // namespace kelvane_testing::gltf
