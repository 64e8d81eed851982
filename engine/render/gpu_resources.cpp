#include "engine/render/gpu_resources.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

namespace {

GpuAllocationError allocation_error(VkResult result) {
    return result == VK_ERROR_OUT_OF_HOST_MEMORY || result == VK_ERROR_OUT_OF_DEVICE_MEMORY
               ? GpuAllocationError::OutOfMemory
               : GpuAllocationError::CreationFailed;
}

}  // namespace

std::string_view to_string(GpuAllocationError error) {
    switch (error) {
        case GpuAllocationError::ZeroSize:
            return "zero size";
        case GpuAllocationError::TooLarge:
            return "larger than the device allows";
        case GpuAllocationError::NoMemoryType:
            return "no suitable memory type";
        case GpuAllocationError::OutOfMemory:
            return "out of memory";
        case GpuAllocationError::CreationFailed:
            return "creation failed";
    }
    return "unknown allocation error";
}

// ---- buffers -------------------------------------------------------------------------------------------------

tl::expected<GpuBuffer, GpuAllocationError> GpuBuffer::create(std::shared_ptr<RenderDevice> device, VkDeviceSize size,
                                                              VkBufferUsageFlags usage, Memory memory) {
    if (size == 0)
        return tl::unexpected(GpuAllocationError::ZeroSize);
    GpuBuffer out;
    out.device_ = std::move(device);
    out.size_ = size;
    VkDevice dev = out.device_->device();

    auto info = vk_info<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (VkResult r = vkCreateBuffer(dev, &info, nullptr, &out.buffer_); r != VK_SUCCESS) {
        out.buffer_ = VK_NULL_HANDLE;
        return tl::unexpected(allocation_error(r));
    }
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(dev, out.buffer_, &requirements);
    const VkMemoryPropertyFlags wanted =
        memory == Memory::HostVisible ? VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
                                      : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    if (VkResult r = out.device_->allocator().allocate(requirements, wanted, ResourceTiling::Linear, out.memory_);
        r != VK_SUCCESS)
        return tl::unexpected(r == VK_ERROR_FEATURE_NOT_PRESENT ? GpuAllocationError::NoMemoryType
                                                                : allocation_error(r));
    vkBindBufferMemory(dev, out.buffer_, out.memory_.memory, out.memory_.offset);
    out.mapped_ = memory == Memory::HostVisible ? out.memory_.mapped : nullptr;
    return out;
}

tl::expected<GpuBuffer, GpuAllocationError> GpuBuffer::with_data(std::shared_ptr<RenderDevice> device,
                                                                 std::span<const std::byte> bytes,
                                                                 VkBufferUsageFlags usage) {
    auto buffer = create(std::move(device), bytes.size(), usage, Memory::HostVisible);
    if (buffer)
        std::memcpy(buffer->mapped(), bytes.data(), bytes.size());
    return buffer;
}

GpuBuffer::~GpuBuffer() {
    release();
}

GpuBuffer::GpuBuffer(GpuBuffer&& other) noexcept
    : device_(std::move(other.device_)),
      buffer_(std::exchange(other.buffer_, VK_NULL_HANDLE)),
      memory_(std::exchange(other.memory_, {})),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, nullptr)) {}

GpuBuffer& GpuBuffer::operator=(GpuBuffer&& other) noexcept {
    if (this != &other) {
        release();
        device_ = std::move(other.device_);
        buffer_ = std::exchange(other.buffer_, VK_NULL_HANDLE);
        memory_ = std::exchange(other.memory_, {});
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, nullptr);
    }
    return *this;
}

void GpuBuffer::release() {
    if (!device_)
        return;
    RenderDevice* device = device_.get();
    device->defer_destroy([device, buffer = buffer_, memory = memory_] {
        if (buffer)
            vkDestroyBuffer(device->device(), buffer, nullptr);
        device->allocator().free(memory);
    });
    buffer_ = VK_NULL_HANDLE;
    memory_ = {};
    mapped_ = nullptr;
    device_.reset();
}

// ---- images --------------------------------------------------------------------------------------------------

tl::expected<GpuImage, GpuAllocationError> GpuImage::create(std::shared_ptr<RenderDevice> device,
                                                            const GpuImageDesc& desc) {
    if (desc.width == 0 || desc.height == 0)
        return tl::unexpected(GpuAllocationError::ZeroSize);
    const std::uint32_t max = device->limits().maxImageDimension2D;
    if (desc.width > max || desc.height > max)
        return tl::unexpected(GpuAllocationError::TooLarge);

    GpuImage out;
    out.device_ = std::move(device);
    out.desc_ = desc;
    VkDevice dev = out.device_->device();

    auto info = vk_info<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = desc.format;
    info.extent = {desc.width, desc.height, 1};
    info.mipLevels = std::clamp<std::uint32_t>(desc.mip_levels, 1, full_mip_chain_length(desc.width, desc.height));
    out.desc_.mip_levels = info.mipLevels;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = desc.usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (VkResult r = vkCreateImage(dev, &info, nullptr, &out.image_); r != VK_SUCCESS) {
        out.image_ = VK_NULL_HANDLE;
        return tl::unexpected(allocation_error(r));
    }
    VkMemoryRequirements requirements{};
    vkGetImageMemoryRequirements(dev, out.image_, &requirements);
    if (VkResult r = out.device_->allocator().allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT,
                                                       ResourceTiling::Optimal, out.memory_);
        r != VK_SUCCESS)
        return tl::unexpected(r == VK_ERROR_FEATURE_NOT_PRESENT ? GpuAllocationError::NoMemoryType
                                                                : allocation_error(r));
    vkBindImageMemory(dev, out.image_, out.memory_.memory, out.memory_.offset);

    auto view = vk_info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    view.image = out.image_;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = desc.format;
    view.subresourceRange = {desc.aspect, 0, info.mipLevels, 0, 1};
    if (VkResult r = vkCreateImageView(dev, &view, nullptr, &out.view_); r != VK_SUCCESS) {
        out.view_ = VK_NULL_HANDLE;
        return tl::unexpected(allocation_error(r));
    }
    return out;
}

GpuImage::~GpuImage() {
    release();
}

GpuImage::GpuImage(GpuImage&& other) noexcept
    : device_(std::move(other.device_)),
      image_(std::exchange(other.image_, VK_NULL_HANDLE)),
      view_(std::exchange(other.view_, VK_NULL_HANDLE)),
      memory_(std::exchange(other.memory_, {})),
      desc_(other.desc_),
      layout_(std::exchange(other.layout_, VK_IMAGE_LAYOUT_UNDEFINED)) {}

GpuImage& GpuImage::operator=(GpuImage&& other) noexcept {
    if (this != &other) {
        release();
        device_ = std::move(other.device_);
        image_ = std::exchange(other.image_, VK_NULL_HANDLE);
        view_ = std::exchange(other.view_, VK_NULL_HANDLE);
        memory_ = std::exchange(other.memory_, {});
        desc_ = other.desc_;
        layout_ = std::exchange(other.layout_, VK_IMAGE_LAYOUT_UNDEFINED);
    }
    return *this;
}

void GpuImage::release() {
    if (!device_)
        return;
    RenderDevice* device = device_.get();
    device->defer_destroy([device, image = image_, view = view_, memory = memory_] {
        if (view)
            vkDestroyImageView(device->device(), view, nullptr);
        if (image)
            vkDestroyImage(device->device(), image, nullptr);
        device->allocator().free(memory);
    });
    view_ = VK_NULL_HANDLE;
    image_ = VK_NULL_HANDLE;
    memory_ = {};
    device_.reset();
}

void GpuImage::transition(VkCommandBuffer cmd, VkImageLayout layout) {
    record_image_barrier(cmd, image_, desc_.aspect, layout_, layout);
    layout_ = layout;
}

std::uint32_t full_mip_chain_length(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    for (std::uint32_t size = std::max(width, height); size > 1; size /= 2)
        ++levels;
    return levels;
}

LayoutUse layout_use(VkImageLayout layout) {
    switch (layout) {
        case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
            return {VK_PIPELINE_STAGE_2_COPY_BIT | VK_PIPELINE_STAGE_2_BLIT_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT};
        case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL:
            return {VK_PIPELINE_STAGE_2_COPY_BIT | VK_PIPELINE_STAGE_2_BLIT_BIT, VK_ACCESS_2_TRANSFER_READ_BIT};
        case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
            return {VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, VK_ACCESS_2_SHADER_READ_BIT};
        case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL:
            return {VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                    VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT};
        case VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL:
        case VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL:
            return {VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT,
                    VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT};
        default:
            // Presentation (and undefined contents) involve no stage of this queue: semaphores order them.
            return {VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE};
    }
}

namespace {

constexpr VkAccessFlags2 kWriteAccess = VK_ACCESS_2_TRANSFER_WRITE_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT |
                                        VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;

}  // namespace

VkImageMemoryBarrier2 image_barrier(VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to,
                                    std::uint32_t first_level, std::uint32_t level_count) {
    const LayoutUse before = layout_use(from);
    const LayoutUse after = layout_use(to);
    auto barrier = vk_info<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    if (from == VK_IMAGE_LAYOUT_UNDEFINED) {
        // Chains with a semaphore wait at the new layout's stages; there is nothing to make available.
        barrier.srcStageMask = after.stages;
        barrier.srcAccessMask = VK_ACCESS_2_NONE;
    } else {
        barrier.srcStageMask = before.stages;
        barrier.srcAccessMask = before.access & kWriteAccess;
    }
    barrier.dstStageMask = after.stages;
    barrier.dstAccessMask = after.access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {aspect, first_level, level_count, 0, 1};
    return barrier;
}

void record_image_barrier(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                          VkImageLayout to) {
    const VkImageMemoryBarrier2 barrier = image_barrier(image, aspect, from, to);
    auto dependency = vk_info<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dependency.imageMemoryBarrierCount = 1;
    dependency.pImageMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(cmd, &dependency);
}

}  // namespace engine
