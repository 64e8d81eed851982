#include "engine/render/gpu_resources.hpp"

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
    std::optional<std::uint32_t> type = out.device_->find_memory_type(requirements.memoryTypeBits, wanted);
    if (!type)
        return tl::unexpected(GpuAllocationError::NoMemoryType);

    auto alloc = vk_info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = requirements.size;
    alloc.memoryTypeIndex = *type;
    if (VkResult r = vkAllocateMemory(dev, &alloc, nullptr, &out.memory_); r != VK_SUCCESS) {
        out.memory_ = VK_NULL_HANDLE;
        return tl::unexpected(allocation_error(r));
    }
    vkBindBufferMemory(dev, out.buffer_, out.memory_, 0);
    if (memory == Memory::HostVisible) {
        void* mapped = nullptr;
        if (VkResult r = vkMapMemory(dev, out.memory_, 0, VK_WHOLE_SIZE, 0, &mapped); r != VK_SUCCESS)
            return tl::unexpected(allocation_error(r));
        out.mapped_ = static_cast<std::byte*>(mapped);
    }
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
      memory_(std::exchange(other.memory_, VK_NULL_HANDLE)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, nullptr)) {}

GpuBuffer& GpuBuffer::operator=(GpuBuffer&& other) noexcept {
    if (this != &other) {
        release();
        device_ = std::move(other.device_);
        buffer_ = std::exchange(other.buffer_, VK_NULL_HANDLE);
        memory_ = std::exchange(other.memory_, VK_NULL_HANDLE);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, nullptr);
    }
    return *this;
}

void GpuBuffer::release() {
    if (!device_)
        return;
    VkDevice dev = device_->device();
    if (buffer_)
        vkDestroyBuffer(dev, buffer_, nullptr);
    if (memory_)
        vkFreeMemory(dev, memory_, nullptr);
    buffer_ = VK_NULL_HANDLE;
    memory_ = VK_NULL_HANDLE;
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
    info.mipLevels = 1;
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
    std::optional<std::uint32_t> type =
        out.device_->find_memory_type(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!type)
        return tl::unexpected(GpuAllocationError::NoMemoryType);
    auto alloc = vk_info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = requirements.size;
    alloc.memoryTypeIndex = *type;
    if (VkResult r = vkAllocateMemory(dev, &alloc, nullptr, &out.memory_); r != VK_SUCCESS) {
        out.memory_ = VK_NULL_HANDLE;
        return tl::unexpected(allocation_error(r));
    }
    vkBindImageMemory(dev, out.image_, out.memory_, 0);

    auto view = vk_info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    view.image = out.image_;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = desc.format;
    view.subresourceRange = {desc.aspect, 0, 1, 0, 1};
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
      memory_(std::exchange(other.memory_, VK_NULL_HANDLE)),
      desc_(other.desc_),
      layout_(std::exchange(other.layout_, VK_IMAGE_LAYOUT_UNDEFINED)) {}

GpuImage& GpuImage::operator=(GpuImage&& other) noexcept {
    if (this != &other) {
        release();
        device_ = std::move(other.device_);
        image_ = std::exchange(other.image_, VK_NULL_HANDLE);
        view_ = std::exchange(other.view_, VK_NULL_HANDLE);
        memory_ = std::exchange(other.memory_, VK_NULL_HANDLE);
        desc_ = other.desc_;
        layout_ = std::exchange(other.layout_, VK_IMAGE_LAYOUT_UNDEFINED);
    }
    return *this;
}

void GpuImage::release() {
    if (!device_)
        return;
    VkDevice dev = device_->device();
    if (view_)
        vkDestroyImageView(dev, view_, nullptr);
    if (image_)
        vkDestroyImage(dev, image_, nullptr);
    if (memory_)
        vkFreeMemory(dev, memory_, nullptr);
    view_ = VK_NULL_HANDLE;
    image_ = VK_NULL_HANDLE;
    memory_ = VK_NULL_HANDLE;
    device_.reset();
}

void GpuImage::transition(VkCommandBuffer cmd, VkImageLayout layout) {
    record_image_barrier(cmd, image_, desc_.aspect, layout_, layout);
    layout_ = layout;
}

void record_image_barrier(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                          VkImageLayout to) {
    auto barrier = vk_info<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {aspect, 0, 1, 0, 1};
    auto dependency = vk_info<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dependency.imageMemoryBarrierCount = 1;
    dependency.pImageMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(cmd, &dependency);
}

}  // namespace engine
