// The frame's work in the render world: upload extracted assets, resolve each camera's target, viewport and
// uniforms, queue the meshes each camera sees, then drive the cameras in order through Core3d (opaque and masked
// meshes front to back, then blended ones back to front) or Core2d, copy screenshot targets back, submit and
// present.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <vulkan/vulkan.h>
#include <glm/glm.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/render/extract.hpp"
#include "engine/render/gpu_resources.hpp"
#include "engine/render/view_target.hpp"

namespace engine {

class SubApp;

// A camera's target this frame, the part of it drawn (its viewport), and its depth buffer.
struct ViewTarget {
    TargetImage color;
    GpuImage* depth = nullptr;
    VkRect2D area{};
};

// The descriptor set of a camera's view uniforms (view-projection, camera position, lights).
struct ViewUniformSet {
    VkDescriptorSet set = VK_NULL_HANDLE;
};

struct DrawItem {
    AssetId<Mesh> mesh;
    AssetId<StandardMaterial> material;
    glm::mat4 world_from_local{1.0f};
    float view_depth = 0.0f;
    // A skinned mesh's run of the frame's joint matrices (none for an unskinned one).
    std::uint32_t first_joint = 0;
    std::uint32_t joint_count = 0;
};

// The descriptor set binding the frame's joint matrices (set 2 of skinned draws); none when no skinned mesh is
// drawn. A render-world resource.
struct JointMatricesSet {
    VkDescriptorSet set = VK_NULL_HANDLE;
};

// The meshes a camera draws, by phase, in drawing order.
struct ViewPhases {
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
};

// The camera Core3d or Core2d is running for. A render-world resource set by the camera driver.
struct CurrentView {
    Entity view;
};

// A screenshot to read back this frame.
struct ExtractedScreenshot {
    Entity main_entity;
    TargetKey target;
};

// Depth buffers by target, remade when a target's size changes.
struct DepthTextures {
    std::unordered_map<TargetKey, GpuImage> textures;
};

// Adds the Render, RenderGraph, Core3d and Core2d systems to the render sub-application.
void add_core_pipeline_systems(SubApp& render_app);

// Inserts the render-world resources that need the device (caches, layouts, the frame); false when one could not
// be made.
bool insert_gpu_resources(World& render, const std::shared_ptr<RenderDevice>& device);

}  // namespace engine
