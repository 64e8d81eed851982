// Graphics pipelines for dynamic rendering: the one function every pass makes its pipelines with, and the
// standard material's cache, which makes one on first use for each combination of vertex layout, topology, alpha
// mode, face culling and target formats.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <vulkan/vulkan.h>

#include "engine/render/render_assets.hpp"

namespace engine {

enum class BlendKind : std::uint8_t {
    Opaque,
    AlphaBlend,          // straight alpha: colour x alpha + destination x (1 - alpha)
    PremultipliedAlpha,  // colour + destination x (1 - alpha)
};

// Everything a pass chooses about a graphics pipeline; viewport and scissor are dynamic, one colour attachment,
// one sample.
struct GraphicsPipelineDesc {
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkShaderModule vertex = VK_NULL_HANDLE;
    VkShaderModule fragment = VK_NULL_HANDLE;
    std::vector<VkVertexInputBindingDescription> bindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkCullModeFlags cull_mode = VK_CULL_MODE_NONE;
    VkFrontFace front_face = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    BlendKind blend = BlendKind::Opaque;
    VkFormat color_format = VK_FORMAT_R8G8B8A8_SRGB;
    // No depth attachment when undefined.
    VkFormat depth_format = VK_FORMAT_UNDEFINED;
    bool depth_test = false;
    bool depth_write = false;
};

// Makes the pipeline; VK_NULL_HANDLE when the device refuses it.
VkPipeline create_graphics_pipeline(VkDevice device, const GraphicsPipelineDesc& desc);

struct PipelineKey {
    // The mesh's attributes the shader reads, by location, with their formats (missing ones use defaults).
    std::vector<std::pair<std::uint32_t, VertexFormat>> vertex_inputs;
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;
    BlendKind blend = BlendKind::Opaque;
    bool cull_back_faces = true;
    // Vertices follow joints (JOINT_INDEX and JOINT_WEIGHT at locations 7 and 6).
    bool skinned = false;
    VkFormat color_format = VK_FORMAT_R8G8B8A8_SRGB;
    VkFormat depth_format = VK_FORMAT_D32_SFLOAT;

    friend auto operator<=>(const PipelineKey&, const PipelineKey&) = default;
};

// The shader locations the standard material reads: position, normal, UV 0 and colour.
inline constexpr std::uint32_t kStandardVertexLocations[] = {0, 1, 2, 5};

// The locations of the joint weights and indices a skinned pipeline reads.
inline constexpr std::uint32_t kJointWeightLocation = 6;
inline constexpr std::uint32_t kJointIndexLocation = 7;

// Whether `mesh` has the joint indices and weights, in the formats skinning reads.
bool mesh_has_skin_attributes(const GpuMesh& mesh);

// Builds the key for drawing `mesh` with a material of this kind into targets of these formats; skinned when
// asked for and the mesh has its joint attributes.
PipelineKey standard_pipeline_key(const GpuMesh& mesh, const StandardMaterial& material, VkFormat color_format,
                                  VkFormat depth_format, bool skinned = false);

class PipelineCache {
public:
    PipelineCache(std::shared_ptr<RenderDevice> device, VkPipelineLayout layout);
    ~PipelineCache();
    PipelineCache(PipelineCache&& other) noexcept;
    PipelineCache& operator=(PipelineCache&&) = delete;

    // The pipeline for `key`, made now when needed; VK_NULL_HANDLE (logged once) when it cannot be made.
    VkPipeline get(const PipelineKey& key);
    std::size_t size() const { return pipelines_.size(); }

private:
    VkPipeline build(const PipelineKey& key);

    std::shared_ptr<RenderDevice> device_;
    VkPipelineLayout layout_ = VK_NULL_HANDLE;
    VkShaderModule vertex_ = VK_NULL_HANDLE;
    VkShaderModule skinned_vertex_ = VK_NULL_HANDLE;
    VkShaderModule fragment_ = VK_NULL_HANDLE;
    std::map<PipelineKey, VkPipeline> pipelines_;
};

// Per-vertex defaults for attributes a mesh lacks (normal +Z, UV 0, white), read with a zero stride.
struct DefaultVertexData {
    GpuBuffer buffer;
    VkDeviceSize normal_offset = 0;
    VkDeviceSize uv_offset = 0;
    VkDeviceSize color_offset = 0;
};

}  // namespace engine
