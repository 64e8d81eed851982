// The vertex attributes of converted models beyond the engine's standard ones, and the glTF plugin that reads them.
// Files name them with glTF's leading underscore ("_BIOME_INDEX"); they are declared without it.
#pragma once

#include "engine/gltf/gltf_plugin.hpp"
#include "engine/render/mesh.hpp"

namespace kelvane_game::app_builder {

inline constexpr engine::MeshVertexAttribute kAttributeUv2{"Vertex_Uv_2", 8, engine::VertexFormat::Float32x2};
inline constexpr engine::MeshVertexAttribute kAttributeUvEffects{"Vertex_UvEffects", 9,
                                                                 engine::VertexFormat::Float32x3};
inline constexpr engine::MeshVertexAttribute kAttributeAuxiliaryVector{"Vertex_AuxiliaryVector", 10,
                                                                       engine::VertexFormat::Float32x3};
inline constexpr engine::MeshVertexAttribute kAttributeBiomeIndex{"Vertex_BiomeIndex", 11,
                                                                  engine::VertexFormat::Uint32};
inline constexpr engine::MeshVertexAttribute kAttributeGroundCover{"Vertex_GroundCover", 12,
                                                                   engine::VertexFormat::Uint32};
inline constexpr engine::MeshVertexAttribute kAttributeWaterType{"Vertex_WaterType", 13, engine::VertexFormat::Uint32};

// The engine's glTF plugin with its defaults and the six attributes above.
engine::GltfPlugin gltf_plugin_with_custom_vertex_attributes();

}  // namespace kelvane_game::app_builder
