// GPU buffers and images with their memory (sub-allocated from the device's blocks), and the barriers that move
// images between layouts. Each object keeps the device alive, so the order in which the render world drops its
// resources does not matter; a dropped object is destroyed once the frames that may use it have completed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include <vulkan/vulkan.h>
#include <tl/expected.hpp>

#include "engine/render/render_device.hpp"

namespace engine {

enum class GpuAllocationError {
    ZeroSize,
    TooLarge,      // beyond the device's limits
    NoMemoryType,  // no memory type offers what the resource needs
    OutOfMemory,
    CreationFailed,
};

std::string_view to_string(GpuAllocationError error);

class GpuBuffer {
public:
    enum class Memory { DeviceLocal, HostVisible };

    GpuBuffer() = default;
    static tl::expected<GpuBuffer, GpuAllocationError> create(std::shared_ptr<RenderDevice> device, VkDeviceSize size,
                                                              VkBufferUsageFlags usage, Memory memory);
    // A host-visible buffer holding `bytes`.
    static tl::expected<GpuBuffer, GpuAllocationError> with_data(std::shared_ptr<RenderDevice> device,
                                                                 std::span<const std::byte> bytes,
                                                                 VkBufferUsageFlags usage);
    ~GpuBuffer();
    GpuBuffer(GpuBuffer&& other) noexcept;
    GpuBuffer& operator=(GpuBuffer&& other) noexcept;

    explicit operator bool() const { return buffer_ != VK_NULL_HANDLE; }
    VkBuffer handle() const { return buffer_; }
    VkDeviceSize size() const { return size_; }
    // Host-visible buffers stay mapped (coherent memory) for their whole life; null for device-local ones.
    std::byte* mapped() const { return mapped_; }

private:
    void release();

    std::shared_ptr<RenderDevice> device_;
    VkBuffer buffer_ = VK_NULL_HANDLE;
    GpuAllocation memory_;
    VkDeviceSize size_ = 0;
    std::byte* mapped_ = nullptr;
};

struct GpuImageDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageUsageFlags usage = 0;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    std::uint32_t mip_levels = 1;
};

// The number of levels of a full mip chain down to 1 x 1.
std::uint32_t full_mip_chain_length(std::uint32_t width, std::uint32_t height);

class GpuImage {
public:
    GpuImage() = default;
    static tl::expected<GpuImage, GpuAllocationError> create(std::shared_ptr<RenderDevice> device,
                                                             const GpuImageDesc& desc);
    ~GpuImage();
    GpuImage(GpuImage&& other) noexcept;
    GpuImage& operator=(GpuImage&& other) noexcept;

    explicit operator bool() const { return image_ != VK_NULL_HANDLE; }
    VkImage image() const { return image_; }
    VkImageView view() const { return view_; }
    const GpuImageDesc& desc() const { return desc_; }
    VkExtent2D extent() const { return {desc_.width, desc_.height}; }
    // The layout the image was left in by the last recorded barrier.
    VkImageLayout layout() const { return layout_; }
    // The record of the current layout, for code that moves the image with its own barriers.
    VkImageLayout* layout_slot() { return &layout_; }
    // Records a barrier moving every level to `layout`, ordered after the earlier work the current layout implies
    // (see record_image_barrier).
    void transition(VkCommandBuffer cmd, VkImageLayout layout);

private:
    void release();

    std::shared_ptr<RenderDevice> device_;
    VkImage image_ = VK_NULL_HANDLE;
    VkImageView view_ = VK_NULL_HANDLE;
    GpuAllocation memory_;
    GpuImageDesc desc_;
    VkImageLayout layout_ = VK_IMAGE_LAYOUT_UNDEFINED;
};

// The pipeline stages and accesses that use an image in `layout`, as the renderer uses its layouts: transfers
// (copies, blits), sampling in fragment shaders, colour and depth attachments, presentation.
struct LayoutUse {
    VkPipelineStageFlags2 stages = VK_PIPELINE_STAGE_2_NONE;
    VkAccessFlags2 access = VK_ACCESS_2_NONE;
};
LayoutUse layout_use(VkImageLayout layout);

// The barrier moving mip levels [first_level, first_level + level_count) of an image from one layout to another:
// it waits for the stages that use `from` (their writes made available) and holds the stages that use `to`.
// From UNDEFINED it waits for nothing but the new layout's own stages, so a wait on a semaphore at those stages
// (an acquired window image) comes first.
VkImageMemoryBarrier2 image_barrier(VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to,
                                    std::uint32_t first_level = 0, std::uint32_t level_count = VK_REMAINING_MIP_LEVELS);
void record_image_barrier(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                          VkImageLayout to);

}  // namespace engine
