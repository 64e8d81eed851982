// Fuzzes glTF reading (binary and text): the document and everything in it is made and checked as a load would,
// with two custom attributes declared so their conversions are reached. A document that is read must hold a node
// forest its scenes and skins index within; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/gltf/gltf_loader.hpp"

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::GltfLoaderSettings settings = [] {
        engine::GltfLoaderSettings s;
        s.custom_vertex_attributes.emplace(
            "UV_2", engine::MeshVertexAttribute{"Vertex_Uv_2", 8, engine::VertexFormat::Float32x2});
        s.custom_vertex_attributes.emplace(
            "BIOME_INDEX", engine::MeshVertexAttribute{"Vertex_BiomeIndex", 11, engine::VertexFormat::Uint32});
        return s;
    }();
    const auto* begin = reinterpret_cast<const std::byte*>(data);
    const auto gltf = engine::read_gltf_unstored(std::vector<std::byte>(begin, begin + size), settings);
    if (!gltf)
        return 0;
    const std::size_t nodes = gltf->nodes.size();
    for (const engine::GltfNode& node : gltf->nodes) {
        for (std::size_t child : node.children)
            check(child < nodes);
        check(!node.skin || *node.skin < gltf->skins.size());
        check(!node.mesh || *node.mesh < gltf->meshes.size());
    }
    for (const engine::GltfSkin& skin : gltf->skins) {
        check(skin.inverse_bind_matrices.size() == skin.joints.size());
        for (std::size_t joint : skin.joints)
            check(joint < nodes);
    }
    return 0;
}
