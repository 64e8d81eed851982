// Drawing the UI on the GPU: after each camera's main pass (3D or 2D), the quads of that camera's nodes are drawn
// over what is there, in stacking order, each batch of quads with its texture (an image, a glyph atlas page or
// white) and its clip as the scissor rectangle. Blending is premultiplied alpha in linear colour.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <vulkan/vulkan.h>
#include <glm/glm.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/render/gpu_resources.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/render/render_frame.hpp"
#include "engine/ui/ui_extraction.hpp"

namespace engine {

// One vertex of a UI quad, as the UI shaders read it.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;
    glm::vec2 size;
    glm::vec4 radius;
    glm::vec4 border;
    std::uint32_t mode;
};

// Consecutive quads of one camera that share texture and clip.
struct UiBatch {
    UiTextureRef texture;
    std::optional<Rect> clip;
    std::uint32_t first_vertex = 0;
    std::uint32_t vertex_count = 0;
};

// Turns quads (in stacking order) into vertices and batches per camera.
void build_ui_batches(std::span<const UiQuad> quads, std::vector<UiVertex>& vertices,
                      std::unordered_map<Entity, std::vector<UiBatch>>& batches);

// The scissor rectangle of a clip within a camera's area: whole pixels, inside the area; none when nothing is left.
std::optional<VkRect2D> ui_scissor(const std::optional<Rect>& clip, const VkRect2D& area);

// The UI's GPU objects, kept in the render world once the device exists.
class UiRenderResources {
public:
    static std::optional<UiRenderResources> create(std::shared_ptr<RenderDevice> device);
    UiRenderResources(UiRenderResources&& other) noexcept;
    UiRenderResources& operator=(UiRenderResources&&) = delete;
    ~UiRenderResources();

    // The pipeline drawing into targets of this format, made on first use; VK_NULL_HANDLE when it cannot be made.
    VkPipeline pipeline(VkFormat color_format);
    VkPipelineLayout pipeline_layout() const { return pipeline_layout_; }
    VkDescriptorSetLayout set_layout() const { return set_layout_; }

    // This frame's vertices, in the frame's upload memory.
    bool upload_vertices(RenderFrame& frame, std::span<const UiVertex> vertices);
    VkBuffer vertex_buffer() const { return vertices_.buffer; }
    VkDeviceSize vertex_offset() const { return vertices_.offset; }

    std::vector<std::optional<GpuTexture>> atlas_pages;
    std::unordered_map<Entity, std::vector<UiBatch>> batches;
    std::vector<UiVertex> scratch;

private:
    UiRenderResources() = default;

    std::shared_ptr<RenderDevice> device_;
    VkDescriptorSetLayout set_layout_ = VK_NULL_HANDLE;
    VkPipelineLayout pipeline_layout_ = VK_NULL_HANDLE;
    VkShaderModule vertex_ = VK_NULL_HANDLE;
    VkShaderModule fragment_ = VK_NULL_HANDLE;
    std::unordered_map<VkFormat, VkPipeline> pipelines_;
    UniformSlice vertices_;
};

// Render, Queue step: uploads changed atlas pages and this frame's vertices.
void prepare_ui(World& render);
// Core3d and Core2d, after the main pass: draws the current camera's UI.
void ui_pass(World& render);

}  // namespace engine
