// The image a camera draws into this frame, whoever owns it (a swapchain or an image asset), with the layout it is
// in, so passes and read-backs can move it between layouts.
#pragma once

#include <vulkan/vulkan.h>

namespace engine {

struct TargetImage {
    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkExtent2D extent{0, 0};
    // The owner's record of the image's current layout.
    VkImageLayout* layout = nullptr;
    // The layout the image must be in when the frame's commands end (presentable, or sampled by materials).
    VkImageLayout final_layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;

    explicit operator bool() const { return image != VK_NULL_HANDLE; }
};

// Records a barrier moving `target` to `layout` (nothing when it is there already).
void transition_target(VkCommandBuffer cmd, const TargetImage& target, VkImageLayout layout);

}  // namespace engine
