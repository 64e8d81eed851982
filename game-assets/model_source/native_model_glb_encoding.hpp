// Converted native models reach the engine as one GLB file built in memory: one tightly packed buffer view and
// accessor per stream, one glTF mesh per lowered mesh, one material per distinct material id, and joint nodes,
// skins and one scene per geometry around them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include "game-assets/model_source/native_geometry/validated_vertex_topology_assembly.hpp"

namespace kelvane_game_assets::model_source::native_model_glb_encoding {

struct GlbLoweringError {
    enum class Kind : std::uint8_t { InvalidSource, InvalidValue, Json, Glb };
    Kind kind = Kind::InvalidValue;
    std::string message;

    // The message.
    std::string display() const { return message; }
    // "InvalidValue(\"...\")".
    std::string debug() const;

    bool operator==(const GlbLoweringError&) const = default;
};

enum class ViewTarget : std::uint8_t { None, VertexData, IndexData };

// One file being built: the JSON document, buffer 0 and the materials already written, by id.
struct NativeGlbEncoder {
    nlohmann::ordered_json accessors = nlohmann::ordered_json::array();
    nlohmann::ordered_json animations = nlohmann::ordered_json::array();
    nlohmann::ordered_json buffer_views = nlohmann::ordered_json::array();
    nlohmann::ordered_json materials = nlohmann::ordered_json::array();
    nlohmann::ordered_json meshes = nlohmann::ordered_json::array();
    nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    nlohmann::ordered_json skins = nlohmann::ordered_json::array();
    std::optional<std::uint32_t> scene;
    std::vector<std::uint8_t> buffer;
    std::map<kelvane_game_data::stable_id::StableId, std::uint32_t> material_indices;
};

// Pads the buffer to four bytes, appends the bytes as a new view and returns its index.
std::uint32_t append_buffer_view(NativeGlbEncoder& encoder, std::span<const std::uint8_t> bytes, ViewTarget target);
// `type` is SCALAR, VEC2, VEC3, VEC4 or MAT4; min and max only when asked for.
std::uint32_t push_float_accessor(NativeGlbEncoder& encoder, std::span<const float> values, std::string_view type,
                                  bool bounds, ViewTarget target);
std::uint32_t push_u16_accessor(NativeGlbEncoder& encoder, std::span<const std::uint16_t> values, std::string_view type,
                                ViewTarget target);
std::uint32_t push_index_accessor(NativeGlbEncoder& encoder, std::span<const std::uint32_t> values);

// Writes one mesh and returns its glTF mesh index. Fails with InvalidValue "model mesh has no vertices",
// "model vertices have incomplete skin bindings" or "submesh range exceeds index buffer".
tl::expected<std::uint32_t, GlbLoweringError> encode_model_mesh(NativeGlbEncoder& encoder,
                                                                const native_geometry::LoweredNativeMesh& mesh);

// The standard GLB 2.0 container around the compact JSON text and the buffer.
tl::expected<std::vector<std::uint8_t>, GlbLoweringError> finish_glb(NativeGlbEncoder& encoder);

// The whole model file: per geometry its mesh, its joint nodes and skin, its node and its scene.
tl::expected<std::vector<std::uint8_t>, GlbLoweringError> encode_native_model_glb(
    const std::vector<native_geometry::LoweredNativeGeometry>& geometries);

}  // namespace kelvane_game_assets::model_source::native_model_glb_encoding
