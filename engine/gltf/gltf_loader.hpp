// Reads glTF 2.0 files (".gltf" text with its buffers and images beside it, ".glb" binary) into a `Gltf` document
// and its labelled sub-assets: "Scene<i>" (GltfScene), "Mesh<i>" (GltfMesh), "Mesh<i>/Primitive<j>" (Mesh),
// "Material<i>" (StandardMaterial), "Texture<i>" (Image) and "Animation<i>" (AnimationClip). External files are read
// through the load context, relative to the file's folder, so they become dependencies and never leave the asset
// sources.
//
// Another loader that has glTF bytes in hand (a converter) runs this one inside its own load:
//
//     engine::BytesReader bytes(std::move(glb));
//     auto document = engine::GltfLoader(attributes).load(bytes, engine::GltfLoaderSettings{}, context);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/load_context.hpp"
#include "engine/asset/loader.hpp"
#include "engine/gltf/gltf_asset.hpp"
#include "engine/render/image.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

// Vertex attributes beyond the standard ones, keyed by their glTF name without the leading underscore that glTF
// requires of application attributes: "UV_2" reads a file's "_UV_2". The attribute's name must outlive the meshes
// (a string literal or a static attribute).
using GltfCustomVertexAttributes = std::map<std::string, MeshVertexAttribute, std::less<>>;

// How many bytes one file may decode to, in total: the pixels of its textures (4 bytes a pixel), the vertex and
// index data of its primitives in their mesh formats, its keyframes and inverse bind matrices, and the bytes of the
// external buffers and images it reads. The limit is `base_bytes` plus `bytes_per_file_byte` for each byte of the
// file and of each distinct external file. It bounds what a small hostile file can make the loader allocate (one
// image named by many textures, one accessor named by many primitives); real files decode to a few times their
// size. A file past it fails to load before the decode that would pass it.
struct GltfDecodeBudget {
    std::uint64_t base_bytes = std::uint64_t{512} << 20;  // 512 MiB: two of the largest images the engine holds
    std::uint64_t bytes_per_file_byte = 16;

    // The limit for files of `file_bytes` in all (saturating).
    std::uint64_t limit(std::uint64_t file_bytes) const;
};

// What one load may change. Custom attributes add to (and by name replace) the loader's own.
struct GltfLoaderSettings {
    GltfCustomVertexAttributes custom_vertex_attributes;
    // For textures that name no sampler; the loader's default when empty.
    std::optional<ImageSampler> default_sampler;
    GltfDecodeBudget decode_budget;
};

class GltfLoader final : public AssetLoader<Gltf, GltfLoaderSettings> {
public:
    GltfLoader() = default;
    explicit GltfLoader(GltfCustomVertexAttributes attributes, ImageSampler default_sampler = {})
        : attributes_(std::move(attributes)), default_sampler_(default_sampler) {}

    std::vector<std::string> extensions() const override { return {"gltf", "glb"}; }
    tl::expected<Gltf, AssetLoaderError> load(Reader& reader, const GltfLoaderSettings& settings,
                                              LoadContext& context) const override;

private:
    GltfCustomVertexAttributes attributes_;
    ImageSampler default_sampler_;
};

// Reads a glTF file without an asset server (fuzzing, benchmarks): the document is made and checked as a load
// would, but its sub-assets are dropped (the handles are empty) and external files count as missing.
tl::expected<Gltf, AssetLoaderError> read_gltf_unstored(const std::vector<std::byte>& bytes,
                                                        const GltfLoaderSettings& settings);

}  // namespace engine
