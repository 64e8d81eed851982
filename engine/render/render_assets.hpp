// Render assets: the GPU versions of meshes, images and standard materials, kept in the render world by asset id.
// Extraction copies the assets that are new or changed (and drops main-world copies that asked for it); the
// prepare step uploads them, logging and skipping assets the GPU cannot take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <vulkan/vulkan.h>

#include "engine/asset/asset_events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/render/gpu_resources.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

// A mesh on the GPU: every attribute in one vertex buffer, one after another.
struct GpuMesh {
    struct Attribute {
        MeshVertexAttribute attribute;
        VkDeviceSize offset = 0;
    };
    GpuBuffer vertex_buffer;
    std::vector<Attribute> attributes;
    GpuBuffer index_buffer;
    VkIndexType index_type = VK_INDEX_TYPE_UINT16;
    // Drawn by index when the mesh has indices (none drawn for an empty list), else vertex by vertex.
    bool indexed = false;
    std::uint32_t index_count = 0;
    std::uint32_t vertex_count = 0;
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;

    const Attribute* find(std::uint32_t id) const;
};

// An image on the GPU, sampled by materials and, for RGBA8 formats, drawable into as a camera target.
struct GpuTexture {
    GpuImage image;
    VkSampler sampler = VK_NULL_HANDLE;  // owned by SamplerCache
    ImageFormat format = ImageFormat::Rgba8UnormSrgb;
    bool renderable = false;
};

// A standard material on the GPU: its uniform values and the descriptor set binding them with its texture.
struct GpuMaterial {
    StandardMaterial source;
    GpuBuffer uniform;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;
    std::shared_ptr<RenderDevice> device;

    GpuMaterial() = default;
    GpuMaterial(GpuMaterial&& other) noexcept;
    GpuMaterial& operator=(GpuMaterial&& other) noexcept;
    ~GpuMaterial();
};

// Render-world storage of prepared assets of type T.
template <class T, class G>
struct RenderAssets {
    std::unordered_map<AssetId<T>, G> assets;
    const G* get(AssetId<T> id) const {
        auto it = assets.find(id);
        return it == assets.end() ? nullptr : &it->second;
    }
};
using GpuMeshes = RenderAssets<Mesh, GpuMesh>;
using GpuTextures = RenderAssets<Image, GpuTexture>;
using GpuMaterials = RenderAssets<StandardMaterial, GpuMaterial>;

// What extraction found for asset type T this frame, and what it remembers between frames.
template <class T>
struct ExtractedAssets {
    std::vector<std::pair<AssetId<T>, T>> changed;
    std::vector<AssetId<T>> removed;
    // Ids already handed to the render world.
    std::unordered_set<AssetId<T>> known;
    // Ids whose main-world copy extraction removed (render-world-only assets): their Removed event is ours.
    std::unordered_set<AssetId<T>> taken;
    std::uint64_t cursor = 0;
};

// Samplers by settings, shared by every texture that uses them.
struct SamplerCache {
    std::shared_ptr<RenderDevice> device;
    std::vector<std::pair<ImageSampler, VkSampler>> samplers;

    VkSampler get(const ImageSampler& settings);
    SamplerCache() = default;
    SamplerCache(SamplerCache&&) noexcept;
    SamplerCache& operator=(SamplerCache&&) = delete;
    ~SamplerCache();
};

// The layouts shared by every standard-material pipeline, and the texture used where a material has none.
struct MaterialLayouts {
    std::shared_ptr<RenderDevice> device;
    VkDescriptorSetLayout view_layout = VK_NULL_HANDLE;
    VkDescriptorSetLayout material_layout = VK_NULL_HANDLE;
    // Set 2 of skinned draws: the frame's joint matrices (a storage buffer).
    VkDescriptorSetLayout joints_layout = VK_NULL_HANDLE;
    VkPipelineLayout pipeline_layout = VK_NULL_HANDLE;
    GpuTexture white;

    static std::optional<MaterialLayouts> create(std::shared_ptr<RenderDevice> device, SamplerCache& samplers);
    MaterialLayouts() = default;
    MaterialLayouts(MaterialLayouts&&) noexcept;
    MaterialLayouts& operator=(MaterialLayouts&&) = delete;
    ~MaterialLayouts();
};

// Per-draw values pushed with each draw.
struct DrawPushConstants {
    float world_from_local[16];
    float normal_matrix[12];
    std::uint32_t vertex_flags;
    // A skinned draw's run of the frame's joint matrices.
    std::uint32_t first_joint;
    std::uint32_t joint_count;
};
inline constexpr std::uint32_t kVertexHasNormal = 1;

// Uniform block of a standard material (std140).
struct MaterialUniform {
    float base_color[4];
    float emissive[4];
    float alpha_cutoff;
    std::uint32_t flags;
    std::uint32_t padding[2];
};
enum MaterialFlags : std::uint32_t {
    kMaterialUnlit = 1,
    kMaterialTextured = 2,
    kMaterialAlphaMask = 4,
    kMaterialAlphaBlend = 8,
    kMaterialDoubleSided = 16,
};
MaterialUniform material_uniform(const StandardMaterial& material);

// The Vulkan format images of this format are stored in.
VkFormat image_vk_format(ImageFormat format);

// ---- upload ----------------------------------------------------------------------------------------------------

class RenderFrame;

// Uploads are recorded into `frame` when it is recording, staged in its upload memory, and are complete for every
// pass of that frame once the frame's uploads are flushed (flush_uploads, before the first pass). Without a
// recording frame they go in a submission of their own that is waited for.

// Uploads a mesh; logs and returns none when the mesh is invalid or the GPU refuses it.
std::optional<GpuMesh> upload_mesh(const std::shared_ptr<RenderDevice>& device, const Mesh& mesh,
                                   const std::string& label, RenderFrame* frame = nullptr);
// Uploads an image as a texture (decoding block compression the device lacks) with its mip levels, or with a
// generated chain (blits) when it has one level, asks for it and its format can be filtered; logs and returns
// none on failure.
std::optional<GpuTexture> upload_texture(const std::shared_ptr<RenderDevice>& device, SamplerCache& samplers,
                                         const Image& image, const std::string& label, RenderFrame* frame = nullptr);
// Makes the buffer uploads recorded into the frame so far visible to vertex input and shaders.
void flush_uploads(VkCommandBuffer cmd);

// ---- extraction ----------------------------------------------------------------------------------------------

// Copies new and changed assets of type T from the main world (by asset events, and any asset never seen),
// records removed ones, and takes out main-world copies whose usages leave out MainWorld. Runs in
// ExtractSchedule.
template <class T>
void extract_render_assets(World& render) {
    World& main = *render.resource<MainWorld>().world;
    auto& out = render.init_resource<ExtractedAssets<T>>();
    auto* assets = main.get_resource_mut_untracked<Assets<T>>();
    if (!assets)
        return;

    std::vector<AssetId<T>> changed_ids;
    if (const auto* messages = main.get_resource<Messages<AssetEvent<T>>>()) {
        for (const AssetEvent<T>& event : MessageRange<AssetEvent<T>>(messages, &out.cursor)) {
            switch (event.kind) {
                case AssetEventKind::Added:
                case AssetEventKind::Modified:
                    changed_ids.push_back(event.id);
                    break;
                case AssetEventKind::Removed:
                    if (out.taken.erase(event.id) == 0 && out.known.erase(event.id) > 0)
                        out.removed.push_back(event.id);
                    break;
                case AssetEventKind::Unused:
                    out.taken.erase(event.id);
                    if (out.known.erase(event.id) > 0)
                        out.removed.push_back(event.id);
                    break;
                case AssetEventKind::LoadedWithDependencies:
                    break;
            }
        }
    }
    assets->for_each([&](AssetId<T> id, const T&) {
        if (!out.known.contains(id))
            changed_ids.push_back(id);
    });

    std::unordered_set<AssetId<T>> seen;
    for (AssetId<T> id : changed_ids) {
        const T* value = assets->get(id);
        if (!value || !seen.insert(id).second)
            continue;
        out.known.insert(id);
        bool keep_in_main = true;
        if constexpr (requires { value->asset_usage(); })
            keep_in_main = contains(value->asset_usage(), RenderAssetUsages::MainWorld);
        if (keep_in_main) {
            out.changed.emplace_back(id, *value);
        } else {
            out.taken.insert(id);
            out.changed.emplace_back(id, std::move(*assets->remove(id)));
        }
    }
}

}  // namespace engine
