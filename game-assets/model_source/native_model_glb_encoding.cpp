#include "game-assets/model_source/native_model_glb_encoding.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "game-assets/diagnostics/debug_text.hpp"

namespace kelvane_game_assets::model_source::native_model_glb_encoding {
namespace {

using Json = nlohmann::ordered_json;
using native_geometry::LoweredNativeMesh;
using native_geometry::ValidatedVertex;

constexpr std::uint32_t kGlbMagic = 0x46546C67;
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinChunk = 0x004E4942;

GlbLoweringError invalid_value(std::string message) {
    return {GlbLoweringError::Kind::InvalidValue, std::move(message)};
}

std::size_t components_of(std::string_view type) {
    if (type == "VEC2")
        return 2;
    if (type == "VEC3")
        return 3;
    if (type == "VEC4" || type == "MAT2")
        return 4;
    if (type == "MAT3")
        return 9;
    if (type == "MAT4")
        return 16;
    return 1;
}

template <typename T>
std::span<const std::uint8_t> as_bytes(std::span<const T> values) {
    return {reinterpret_cast<const std::uint8_t*>(values.data()), values.size_bytes()};
}

std::uint32_t push_accessor(NativeGlbEncoder& encoder, std::uint32_t view, int component_type, std::size_t count,
                            std::string_view type) {
    Json accessor = Json::object();
    accessor["bufferView"] = view;
    accessor["componentType"] = component_type;
    accessor["normalized"] = false;
    accessor["count"] = count;
    accessor["type"] = type;
    encoder.accessors.push_back(std::move(accessor));
    return static_cast<std::uint32_t>(encoder.accessors.size() - 1);
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

template <typename Get>
std::vector<float> flatten(const std::vector<ValidatedVertex>& vertices, std::size_t width, Get get) {
    std::vector<float> values;
    values.reserve(vertices.size() * width);
    for (const auto& vertex : vertices) {
        const auto element = get(vertex);
        values.insert(values.end(), element.begin(), element.end());
    }
    return values;
}

// The vertex's uv of `set`, else the fallbacks: uv0, then (0, 0).
native_geometry::Vec2 uv_or_fallback(const ValidatedVertex& vertex, std::size_t set) {
    if (vertex.uv[set])
        return *vertex.uv[set];
    return vertex.uv[0].value_or(native_geometry::Vec2{0, 0});
}

tl::expected<Json, GlbLoweringError> encode_submesh_primitive(
    NativeGlbEncoder& encoder, const LoweredNativeMesh& mesh, const Json& attributes,
    const native_geometry::LoweredNativePrimitive& primitive) {
    const std::uint64_t end = std::uint64_t{primitive.first_index} + primitive.index_count;
    if (end > mesh.indices.size())
        return tl::unexpected(invalid_value("submesh range exceeds index buffer"));
    const std::uint32_t indices = push_index_accessor(
        encoder, std::span<const std::uint32_t>(mesh.indices.data() + primitive.first_index, primitive.index_count));
    auto found = encoder.material_indices.find(primitive.material_id);
    if (found == encoder.material_indices.end()) {
        Json material = Json::object();
        material["name"] = kelvane_game_data::stable_id::stable_id_to_hex(primitive.material_id);
        material["pbrMetallicRoughness"] = {
            {"baseColorFactor", {1.0, 1.0, 1.0, 1.0}}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}};
        encoder.materials.push_back(std::move(material));
        found = encoder.material_indices
                    .emplace(primitive.material_id, static_cast<std::uint32_t>(encoder.materials.size() - 1))
                    .first;
    }
    Json out = Json::object();
    out["attributes"] = attributes;
    out["indices"] = indices;
    out["material"] = found->second;
    out["mode"] = 4;
    out["extras"] = {{"flatShaded", primitive.flat_shaded}};
    return out;
}

}  // namespace

std::string GlbLoweringError::debug() const {
    switch (kind) {
        case Kind::InvalidSource:
            return fmt::format("InvalidSource({})", diagnostics::quoted_debug_text(message));
        case Kind::InvalidValue:
            return fmt::format("InvalidValue({})", diagnostics::quoted_debug_text(message));
        case Kind::Json:
            return fmt::format("Json({})", diagnostics::quoted_debug_text(message));
        case Kind::Glb:
            break;
    }
    return fmt::format("Glb({})", diagnostics::quoted_debug_text(message));
}

std::uint32_t append_buffer_view(NativeGlbEncoder& encoder, std::span<const std::uint8_t> bytes, ViewTarget target) {
    encoder.buffer.resize((encoder.buffer.size() + 3) / 4 * 4, 0);
    const std::size_t offset = encoder.buffer.size();
    encoder.buffer.insert(encoder.buffer.end(), bytes.begin(), bytes.end());
    Json view = Json::object();
    view["buffer"] = 0;
    view["byteOffset"] = offset;
    view["byteLength"] = bytes.size();
    if (target == ViewTarget::VertexData)
        view["target"] = 34962;
    else if (target == ViewTarget::IndexData)
        view["target"] = 34963;
    encoder.buffer_views.push_back(std::move(view));
    return static_cast<std::uint32_t>(encoder.buffer_views.size() - 1);
}

std::uint32_t push_float_accessor(NativeGlbEncoder& encoder, std::span<const float> values, std::string_view type,
                                  bool bounds, ViewTarget target) {
    const std::size_t components = components_of(type);
    const std::uint32_t view = append_buffer_view(encoder, as_bytes(values), target);
    const std::uint32_t index = push_accessor(encoder, view, 5126, values.size() / components, type);
    if (bounds) {
        std::vector<float> min(components, std::numeric_limits<float>::infinity());
        std::vector<float> max(components, -std::numeric_limits<float>::infinity());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const float value = values[i];
            // A NaN never replaces the running value.
            if (value < min[i % components])
                min[i % components] = value;
            if (value > max[i % components])
                max[i % components] = value;
        }
        encoder.accessors[index]["min"] = min;
        encoder.accessors[index]["max"] = max;
    }
    return index;
}

std::uint32_t push_u16_accessor(NativeGlbEncoder& encoder, std::span<const std::uint16_t> values, std::string_view type,
                                ViewTarget target) {
    const std::uint32_t view = append_buffer_view(encoder, as_bytes(values), target);
    return push_accessor(encoder, view, 5123, values.size() / components_of(type), type);
}

std::uint32_t push_index_accessor(NativeGlbEncoder& encoder, std::span<const std::uint32_t> values) {
    const std::uint32_t view = append_buffer_view(encoder, as_bytes(values), ViewTarget::IndexData);
    return push_accessor(encoder, view, 5125, values.size(), "SCALAR");
}

tl::expected<std::uint32_t, GlbLoweringError> encode_model_mesh(NativeGlbEncoder& encoder,
                                                                const LoweredNativeMesh& mesh) {
    const auto& vertices = mesh.vertices;
    if (vertices.empty())
        return tl::unexpected(invalid_value("model mesh has no vertices"));
    const auto push = [&](std::string_view key, const std::vector<float>& values, std::string_view type, bool bounds,
                          Json& attributes) {
        attributes[std::string(key)] = push_float_accessor(encoder, values, type, bounds, ViewTarget::VertexData);
    };
    Json attributes = Json::object();
    push("POSITION", flatten(vertices, 3, [](const auto& v) { return v.position; }), "VEC3", true, attributes);
    push("NORMAL", flatten(vertices, 3, [](const auto& v) { return v.normal; }), "VEC3", false, attributes);
    push("TANGENT", flatten(vertices, 4, [](const auto& v) { return v.tangent; }), "VEC4", false, attributes);
    push("__UV_EFFECTS", flatten(vertices, 3, [](const auto& v) { return v.uv_effects; }), "VEC3", false, attributes);
    push("__AUXILIARY_VECTOR", flatten(vertices, 3, [](const auto& v) { return v.auxiliary_vector; }), "VEC3", false,
         attributes);
    push("TEXCOORD_0",
         flatten(vertices, 2,
                 [](const auto& v) {
                     return v.uv[0].value_or(native_geometry::Vec2{0, 0});
                 }),
         "VEC2", false, attributes);
    push("TEXCOORD_1", flatten(vertices, 2, [](const auto& v) { return uv_or_fallback(v, 1); }), "VEC2", false,
         attributes);
    const bool any_uv2 = std::any_of(vertices.begin(), vertices.end(), [](const auto& v) { return v.uv[2]; });
    if (any_uv2) {
        push("__UV_2", flatten(vertices, 2, [](const auto& v) { return uv_or_fallback(v, 2); }), "VEC2", false,
             attributes);
    }
    push("COLOR_0",
         flatten(vertices, 4,
                 [](const auto& v) {
                     return v.colour.value_or(native_geometry::Vec4{1, 1, 1, 1});
                 }),
         "VEC4", false, attributes);

    const bool all_joints = std::all_of(vertices.begin(), vertices.end(), [](const auto& v) { return v.joints; });
    const bool all_weights = std::all_of(vertices.begin(), vertices.end(), [](const auto& v) { return v.weights; });
    if (all_joints != all_weights)
        return tl::unexpected(invalid_value("model vertices have incomplete skin bindings"));
    if (all_joints) {
        std::vector<std::uint16_t> joints;
        joints.reserve(vertices.size() * 4);
        for (const auto& vertex : vertices)
            joints.insert(joints.end(), vertex.joints->begin(), vertex.joints->end());
        attributes["JOINTS_0"] = push_u16_accessor(encoder, joints, "VEC4", ViewTarget::VertexData);
        push("WEIGHTS_0", flatten(vertices, 4, [](const auto& v) { return *v.weights; }), "VEC4", false, attributes);
    }

    Json primitives = Json::array();
    for (const auto& primitive : mesh.primitives) {
        auto encoded = encode_submesh_primitive(encoder, mesh, attributes, primitive);
        if (!encoded)
            return tl::unexpected(std::move(encoded.error()));
        primitives.push_back(std::move(*encoded));
    }
    Json lods = Json::array();
    for (const auto& lod : mesh.levels_of_detail)
        lods.push_back({{"triangleRatio", lod[0]}, {"targetError", lod[1]}, {"screenError", lod[2]}});
    Json out = Json::object();
    out["primitives"] = std::move(primitives);
    out["extras"] = {{"kelvaneLods", std::move(lods)}};
    encoder.meshes.push_back(std::move(out));
    return static_cast<std::uint32_t>(encoder.meshes.size() - 1);
}

tl::expected<std::vector<std::uint8_t>, GlbLoweringError> finish_glb(NativeGlbEncoder& encoder) {
    Json document = Json::object();
    const auto put = [&](const char* key, Json& value) {
        if (!value.empty())
            document[key] = std::move(value);
    };
    put("accessors", encoder.accessors);
    put("animations", encoder.animations);
    document["asset"] = {{"generator", "Kelvane"}, {"version", "2.0"}};
    // A file without data has no buffer: glTF requires a buffer to hold at least one byte.
    if (!encoder.buffer.empty())
        document["buffers"] = Json::array({{{"byteLength", encoder.buffer.size()}}});
    put("bufferViews", encoder.buffer_views);
    if (encoder.scene)
        document["scene"] = *encoder.scene;
    put("materials", encoder.materials);
    put("meshes", encoder.meshes);
    put("nodes", encoder.nodes);
    put("scenes", encoder.scenes);
    put("skins", encoder.skins);

    std::string text;
    try {
        text = document.dump();
    } catch (const nlohmann::json::exception& error) {
        return tl::unexpected(GlbLoweringError{GlbLoweringError::Kind::Json, error.what()});
    }
    const std::size_t json_length = (text.size() + 3) / 4 * 4;
    const std::size_t bin_length = (encoder.buffer.size() + 3) / 4 * 4;
    const std::size_t total = 12 + 8 + json_length + (encoder.buffer.empty() ? 0 : 8 + bin_length);
    if (total > std::numeric_limits<std::uint32_t>::max())
        return tl::unexpected(GlbLoweringError{GlbLoweringError::Kind::Glb, "GLB file exceeds 4 GiB"});
    std::vector<std::uint8_t> out;
    out.reserve(total);
    put_u32(out, kGlbMagic);
    put_u32(out, 2);
    put_u32(out, static_cast<std::uint32_t>(total));
    put_u32(out, static_cast<std::uint32_t>(json_length));
    put_u32(out, kJsonChunk);
    out.insert(out.end(), text.begin(), text.end());
    out.resize(20 + json_length, ' ');
    if (!encoder.buffer.empty()) {
        put_u32(out, static_cast<std::uint32_t>(bin_length));
        put_u32(out, kBinChunk);
        out.insert(out.end(), encoder.buffer.begin(), encoder.buffer.end());
        out.resize(total, 0);
    }
    return out;
}

tl::expected<std::vector<std::uint8_t>, GlbLoweringError> encode_native_model_glb(
    const std::vector<native_geometry::LoweredNativeGeometry>& geometries) {
    NativeGlbEncoder encoder;
    for (const auto& geometry : geometries) {
        auto mesh = encode_model_mesh(encoder, geometry.mesh);
        if (!mesh)
            return tl::unexpected(std::move(mesh.error()));
        encoder.meshes[*mesh]["name"] = geometry.name;

        Json scene_nodes = Json::array();
        Json node = Json::object();
        node["name"] = geometry.name;
        node["mesh"] = *mesh;
        if (geometry.skin) {
            const auto& joints = geometry.skin->joints;
            const std::size_t first = encoder.nodes.size();
            if (first + joints.size() + 1 > std::numeric_limits<std::uint32_t>::max())
                return tl::unexpected(invalid_value("model joint node index exceeds glTF limits"));
            std::vector<Json> joint_nodes;
            std::vector<float> inverse_binds;
            Json joint_indices = Json::array();
            for (std::size_t j = 0; j < joints.size(); ++j) {
                const auto& joint = joints[j];
                Json joint_node = Json::object();
                joint_node["name"] = joint.name;
                joint_node["translation"] = joint.translation;
                joint_node["rotation"] = joint.rotation;
                joint_node["scale"] = joint.scale;
                joint_nodes.push_back(std::move(joint_node));
                inverse_binds.insert(inverse_binds.end(), joint.inverse_bind_matrix.begin(),
                                     joint.inverse_bind_matrix.end());
                joint_indices.push_back(first + j);
            }
            for (std::size_t j = 0; j < joints.size(); ++j) {
                const auto parent = joints[j].parent;
                if (parent && *parent < joints.size() && *parent != j)
                    joint_nodes[*parent]["children"].push_back(first + j);
                else
                    scene_nodes.push_back(first + j);
            }
            for (auto& joint_node : joint_nodes)
                encoder.nodes.push_back(std::move(joint_node));
            const std::uint32_t matrices = push_float_accessor(encoder, inverse_binds, "MAT4", false, ViewTarget::None);
            encoder.skins.push_back({{"inverseBindMatrices", matrices}, {"joints", std::move(joint_indices)}});
            node["skin"] = encoder.skins.size() - 1;
            if (geometry.skin->skeleton_id != kelvane_game_data::stable_id::StableId{}) {
                node["extras"] = {
                    {"kelvaneSkeleton", kelvane_game_data::stable_id::stable_id_to_hex(geometry.skin->skeleton_id)}};
            }
        }
        encoder.nodes.push_back(std::move(node));
        scene_nodes.insert(scene_nodes.begin(), encoder.nodes.size() - 1);
        encoder.scenes.push_back({{"name", geometry.name}, {"nodes", std::move(scene_nodes)}});
    }
    if (!encoder.scenes.empty())
        encoder.scene = 0;
    return finish_glb(encoder);
}

}  // namespace kelvane_game_assets::model_source::native_model_glb_encoding
