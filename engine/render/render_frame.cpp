#include "engine/render/render_frame.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/log/log.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::render";
constexpr VkDeviceSize kUniformChunkBytes = 64 * 1024;
constexpr std::uint32_t kSetsPerPool = 256;

VkDescriptorPool create_pool(VkDevice device) {
    VkDescriptorPoolSize sizes[] = {
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kSetsPerPool},
        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSetsPerPool},
    };
    auto info = vk_info<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    info.maxSets = kSetsPerPool;
    info.poolSizeCount = 2;
    info.pPoolSizes = sizes;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (vkCreateDescriptorPool(device, &info, nullptr, &pool) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return pool;
}

}  // namespace

RenderFrame::RenderFrame(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {
    auto alloc = vk_info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    alloc.commandPool = device_->command_pool();
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    vkAllocateCommandBuffers(device_->device(), &alloc, &cmd_);
    auto fence = vk_info<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    vkCreateFence(device_->device(), &fence, nullptr, &fence_);
}

RenderFrame::RenderFrame(RenderFrame&& other) noexcept
    : device_(std::move(other.device_)),
      cmd_(std::exchange(other.cmd_, VK_NULL_HANDLE)),
      fence_(std::exchange(other.fence_, VK_NULL_HANDLE)),
      pools_(std::exchange(other.pools_, {})),
      pool_in_use_(other.pool_in_use_),
      uniform_chunks_(std::move(other.uniform_chunks_)),
      chunk_in_use_(other.chunk_in_use_),
      chunk_used_(other.chunk_used_),
      wait_semaphores_(std::move(other.wait_semaphores_)),
      recording_(std::exchange(other.recording_, false)) {}

RenderFrame::~RenderFrame() {
    if (!device_)
        return;
    VkDevice dev = device_->device();
    vkDeviceWaitIdle(dev);
    for (VkDescriptorPool pool : pools_)
        vkDestroyDescriptorPool(dev, pool, nullptr);
    if (fence_)
        vkDestroyFence(dev, fence_, nullptr);
    if (cmd_)
        vkFreeCommandBuffers(dev, device_->command_pool(), 1, &cmd_);
}

bool RenderFrame::begin() {
    VkDevice dev = device_->device();
    for (VkDescriptorPool pool : pools_)
        vkResetDescriptorPool(dev, pool, 0);
    pool_in_use_ = 0;
    chunk_in_use_ = 0;
    chunk_used_ = 0;
    wait_semaphores_.clear();
    vkResetCommandBuffer(cmd_, 0);
    auto begin = vk_info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    recording_ = vkBeginCommandBuffer(cmd_, &begin) == VK_SUCCESS;
    return recording_;
}

UniformSlice RenderFrame::upload_uniform(std::span<const std::byte> bytes) {
    const VkDeviceSize align = std::max<VkDeviceSize>(device_->limits().minUniformBufferOffsetAlignment, 16);
    const VkDeviceSize size = bytes.size();
    chunk_used_ = (chunk_used_ + align - 1) / align * align;
    if (chunk_in_use_ >= uniform_chunks_.size() || chunk_used_ + size > uniform_chunks_[chunk_in_use_].size()) {
        if (chunk_in_use_ < uniform_chunks_.size())
            ++chunk_in_use_;
        chunk_used_ = 0;
        // Chunks are kept for later frames; a block larger than a chunk gets a chunk of its own size.
        while (chunk_in_use_ < uniform_chunks_.size() && uniform_chunks_[chunk_in_use_].size() < size)
            ++chunk_in_use_;
        if (chunk_in_use_ >= uniform_chunks_.size()) {
            auto chunk = GpuBuffer::create(device_, std::max(kUniformChunkBytes, size),
                                           VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, GpuBuffer::Memory::HostVisible);
            if (!chunk) {
                log::error(kTarget, "frame uniform memory could not be allocated", {{"bytes", size}});
                return {};
            }
            uniform_chunks_.push_back(std::move(*chunk));
            chunk_in_use_ = uniform_chunks_.size() - 1;
        }
    }
    GpuBuffer& chunk = uniform_chunks_[chunk_in_use_];
    std::memcpy(chunk.mapped() + chunk_used_, bytes.data(), size);
    UniformSlice slice{chunk.handle(), chunk_used_, size};
    chunk_used_ += size;
    return slice;
}

VkDescriptorSet RenderFrame::allocate_set(VkDescriptorSetLayout layout) {
    VkDevice dev = device_->device();
    while (true) {
        if (pool_in_use_ >= pools_.size()) {
            VkDescriptorPool pool = create_pool(dev);
            if (!pool)
                return VK_NULL_HANDLE;
            pools_.push_back(pool);
        }
        auto alloc = vk_info<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
        alloc.descriptorPool = pools_[pool_in_use_];
        alloc.descriptorSetCount = 1;
        alloc.pSetLayouts = &layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        VkResult result = vkAllocateDescriptorSets(dev, &alloc, &set);
        if (result == VK_SUCCESS)
            return set;
        if (result != VK_ERROR_OUT_OF_POOL_MEMORY && result != VK_ERROR_FRAGMENTED_POOL)
            return VK_NULL_HANDLE;
        ++pool_in_use_;
    }
}

bool RenderFrame::submit_and_wait(std::span<const VkSemaphore> signal) {
    if (!recording_)
        return false;
    recording_ = false;
    if (vkEndCommandBuffer(cmd_) != VK_SUCCESS)
        return false;
    std::vector<VkPipelineStageFlags> stages(wait_semaphores_.size(), VK_PIPELINE_STAGE_ALL_COMMANDS_BIT);
    auto submit = vk_info<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.waitSemaphoreCount = static_cast<std::uint32_t>(wait_semaphores_.size());
    submit.pWaitSemaphores = wait_semaphores_.data();
    submit.pWaitDstStageMask = stages.data();
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &cmd_;
    submit.signalSemaphoreCount = static_cast<std::uint32_t>(signal.size());
    submit.pSignalSemaphores = signal.data();
    VkDevice dev = device_->device();
    vkResetFences(dev, 1, &fence_);
    if (VkResult r = vkQueueSubmit(device_->queue(), 1, &submit, fence_); r != VK_SUCCESS) {
        log::error(kTarget, "frame could not be submitted", {{"vk_result", static_cast<int>(r)}});
        return false;
    }
    if (VkResult r = vkWaitForFences(dev, 1, &fence_, VK_TRUE, kGpuWaitTimeoutNs); r != VK_SUCCESS) {
        log::error(kTarget, "frame did not finish in time", {{"timeout_ms", kGpuWaitTimeoutNs / 1'000'000}});
        return false;
    }
    return true;
}

}  // namespace engine
