#include "testing/gltf/glb_builder.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace kelvane_testing::gltf {
namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kUnsignedShort = 5123;

void put_u32(std::vector<std::byte>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xff));
}

}  // namespace

GlbBuilder::GlbBuilder() {
    json_ = {{"asset", {{"version", "2.0"}, {"generator", "kelvane tests"}}}};
}

int GlbBuilder::add_view(const void* data, std::size_t size, int target) {
    while (bin_.size() % 4 != 0)
        bin_.push_back(0);
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", size}};
    if (target != 0)
        view["target"] = target;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bin_.insert(bin_.end(), bytes, bytes + size);
    return push("bufferViews", std::move(view));
}

int GlbBuilder::add_accessor(int view, int component_type, std::size_t count, std::string_view type) {
    return push("accessors",
                {{"bufferView", view}, {"componentType", component_type}, {"count", count}, {"type", type}});
}

int GlbBuilder::add_floats(const std::vector<float>& values, std::string_view type, int target, bool bounds) {
    const std::size_t n = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 16;
    // Data that is not vertex data sits in views without a target.
    const int accessor =
        add_accessor(add_view(values.data(), values.size() * sizeof(float), target), kFloat, values.size() / n, type);
    if (bounds && !values.empty()) {
        std::vector<float> lo(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
        std::vector<float> hi = lo;
        for (std::size_t i = 0; i < values.size(); ++i) {
            lo[i % n] = std::min(lo[i % n], values[i]);
            hi[i % n] = std::max(hi[i % n], values[i]);
        }
        json_["accessors"][static_cast<std::size_t>(accessor)]["min"] = lo;
        json_["accessors"][static_cast<std::size_t>(accessor)]["max"] = hi;
    }
    return accessor;
}

int GlbBuilder::add_vec2(const std::vector<glm::vec2>& values) {
    std::vector<float> flat;
    for (const glm::vec2& v : values)
        flat.insert(flat.end(), {v.x, v.y});
    return add_floats(flat, "VEC2");
}

int GlbBuilder::add_vec3(const std::vector<glm::vec3>& values, bool bounds) {
    std::vector<float> flat;
    for (const glm::vec3& v : values)
        flat.insert(flat.end(), {v.x, v.y, v.z});
    return add_floats(flat, "VEC3", 34962, bounds);
}

int GlbBuilder::add_vec4(const std::vector<glm::vec4>& values) {
    std::vector<float> flat;
    for (const glm::vec4& v : values)
        flat.insert(flat.end(), {v.x, v.y, v.z, v.w});
    return add_floats(flat, "VEC4");
}

int GlbBuilder::add_mat4(const std::vector<glm::mat4>& values) {
    std::vector<float> flat;
    for (const glm::mat4& m : values)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                flat.push_back(m[c][r]);
    return add_floats(flat, "MAT4", 0);
}

int GlbBuilder::add_u32(const std::vector<std::uint32_t>& values, std::string_view type, int target) {
    const std::size_t n = type == "SCALAR" ? 1 : 4;
    return add_accessor(add_view(values.data(), values.size() * 4, target), kUnsignedInt, values.size() / n, type);
}

int GlbBuilder::add_u16(const std::vector<std::uint16_t>& values, std::string_view type, int target) {
    const std::size_t n = type == "SCALAR" ? 1 : 4;
    if (n == 1 && target == 34962) {
        // Vertex data is aligned to four bytes: each scalar gets a stride of four.
        std::vector<std::uint16_t> padded;
        for (std::uint16_t v : values)
            padded.insert(padded.end(), {v, 0});
        const int view = add_view(padded.data(), padded.size() * 2, target);
        json_["bufferViews"][static_cast<std::size_t>(view)]["byteStride"] = 4;
        return add_accessor(view, kUnsignedShort, values.size(), type);
    }
    return add_accessor(add_view(values.data(), values.size() * 2, target), kUnsignedShort, values.size() / n, type);
}

int GlbBuilder::add_bytes(const std::vector<std::uint8_t>& bytes, std::string_view mime_type) {
    const int view = add_view(bytes.data(), bytes.size(), 0);
    return push("images", {{"bufferView", view}, {"mimeType", mime_type}});
}

int GlbBuilder::push(std::string_view array, nlohmann::json value) {
    nlohmann::json& list = json_[std::string(array)];
    if (list.is_null())
        list = nlohmann::json::array();
    list.push_back(std::move(value));
    return static_cast<int>(list.size() - 1);
}

std::vector<std::byte> GlbBuilder::finish() const {
    nlohmann::json doc = json_;
    std::vector<std::uint8_t> bin = bin_;
    while (bin.size() % 4 != 0)
        bin.push_back(0);
    if (!bin.empty())
        doc["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
    std::string text = doc.dump();
    while (text.size() % 4 != 0)
        text.push_back(' ');
    std::vector<std::byte> out;
    const std::size_t total = 12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size());
    put_u32(out, 0x46546C67);  // "glTF"
    put_u32(out, 2);
    put_u32(out, static_cast<std::uint32_t>(total));
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    put_u32(out, 0x4E4F534A);  // "JSON"
    for (char c : text)
        out.push_back(static_cast<std::byte>(c));
    if (!bin.empty()) {
        put_u32(out, static_cast<std::uint32_t>(bin.size()));
        put_u32(out, 0x004E4942);  // "BIN\0"
        for (std::uint8_t b : bin)
            out.push_back(static_cast<std::byte>(b));
    }
    return out;
}

GlbBuilder triangle_glb() {
    GlbBuilder glb;
    const int position = glb.add_vec3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true);
    const int normal = glb.add_vec3({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    const int uv = glb.add_vec2({{0, 1}, {1, 1}, {0, 0}});
    const int indices = glb.add_indices({0, 1, 2});
    const int material = glb.push(
        "materials", {{"name", "clay"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 0.5, 0.25, 1.0}}}}});
    const int mesh =
        glb.push("meshes", {{"name", "triangle"},
                            {"primitives",
                             {{{"attributes", {{"POSITION", position}, {"NORMAL", normal}, {"TEXCOORD_0", uv}}},
                               {"indices", indices},
                               {"material", material}}}}});
    const int node = glb.push("nodes", {{"name", "body"}, {"mesh", mesh}, {"translation", {1.0, 2.0, 3.0}}});
    glb.push("scenes", {{"name", "main"}, {"nodes", {node}}});
    glb.json()["scene"] = 0;
    return glb;
}

GlbBuilder skinned_strip_glb(std::uint32_t quads) {
    GlbBuilder glb;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint16_t> joints;
    std::vector<glm::vec4> weights;
    const float height = 2.0f;
    for (std::uint32_t row = 0; row <= quads; ++row) {
        const float y = height * static_cast<float>(row) / static_cast<float>(quads);
        for (float x : {-0.5f, 0.5f}) {
            positions.emplace_back(x, y, 0.0f);
            normals.emplace_back(0.0f, 0.0f, 1.0f);
            const std::uint16_t joint = y < height / 2 ? 0 : 1;
            joints.insert(joints.end(), {joint, 0, 0, 0});
            weights.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t q = 0; q < quads; ++q) {
        const std::uint32_t a = 2 * q;
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    const int position = glb.add_vec3(positions, true);
    const int normal = glb.add_vec3(normals);
    const int joint = glb.add_u16(joints, "VEC4");
    const int weight = glb.add_vec4(weights);
    const int index = glb.add_indices(indices);
    glm::mat4 child_bind(1.0f);
    child_bind[3] = glm::vec4(0.0f, -1.0f, 0.0f, 1.0f);
    const int inverse_binds = glb.add_mat4({glm::mat4(1.0f), child_bind});
    const int material = glb.push("materials", {{"pbrMetallicRoughness", {{"baseColorFactor", {0.2, 0.6, 0.2, 1.0}}}}});
    const int mesh = glb.push(
        "meshes",
        {{"primitives",
          {{{"attributes", {{"POSITION", position}, {"NORMAL", normal}, {"JOINTS_0", joint}, {"WEIGHTS_0", weight}}},
            {"indices", index},
            {"material", material}}}}});
    // Nodes: 0 the skinned mesh, 1 the root joint, 2 the child joint.
    glb.push("nodes", {{"name", "strip"}, {"mesh", mesh}, {"skin", 0}});
    glb.push("nodes", {{"name", "root_joint"}, {"children", {2}}});
    glb.push("nodes", {{"name", "upper_joint"}, {"translation", {0.0, 1.0, 0.0}}});
    glb.push("skins", {{"joints", {1, 2}}, {"inverseBindMatrices", inverse_binds}, {"skeleton", 1}});
    glb.push("scenes", {{"nodes", {0, 1}}});
    glb.json()["scene"] = 0;

    // "wave": the root joint steps one unit along +X at 1 s, the upper joint turns a quarter about +Z (linear) and
    // grows from 1 to 3 (cubic spline with flat tangents).
    const int times = glb.add_floats({0.0f, 1.0f}, "SCALAR", 0, true);
    const int steps = glb.add_floats({0, 0, 0, 1, 0, 0}, "VEC3", 0);
    const float h = 0.70710678f;
    const int turns = glb.add_floats({0, 0, 0, 1, 0, 0, h, h}, "VEC4", 0);
    const int growth = glb.add_floats({0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 3, 3, 3, 0, 0, 0}, "VEC3", 0);
    glb.push("animations", {{"name", "wave"},
                            {"samplers",
                             {{{"input", times}, {"output", steps}, {"interpolation", "STEP"}},
                              {{"input", times}, {"output", turns}, {"interpolation", "LINEAR"}},
                              {{"input", times}, {"output", growth}, {"interpolation", "CUBICSPLINE"}}}},
                            {"channels",
                             {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}},
                              {{"sampler", 1}, {"target", {{"node", 2}, {"path", "rotation"}}}},
                              {{"sampler", 2}, {"target", {{"node", 2}, {"path", "scale"}}}}}}});
    return glb;
}

std::filesystem::path save_for_validation(std::string_view name, const std::vector<std::byte>& bytes) {
    const char* configured = std::getenv("KELVANE_GLB_OUTPUT_DIR");
    const std::filesystem::path folder = configured && *configured ? configured : "glb-output";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (std::string(name) + ".glb");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("could not write " + path.string());
    return path;
}

}  // namespace kelvane_testing::gltf
