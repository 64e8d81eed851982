#include "engine/render/render_frame.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/log/log.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::render";
constexpr VkDeviceSize kChunkBytes = 1024 * 1024;
constexpr std::uint32_t kSetsPerPool = 256;
constexpr VkBufferUsageFlags kChunkUsage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                                           VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                                           VK_BUFFER_USAGE_TRANSFER_SRC_BIT;

VkDescriptorPool create_pool(VkDevice device) {
    VkDescriptorPoolSize sizes[] = {
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kSetsPerPool},
        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSetsPerPool},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kSetsPerPool},
    };
    auto info = vk_info<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    info.maxSets = kSetsPerPool;
    info.poolSizeCount = 3;
    info.pPoolSizes = sizes;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (vkCreateDescriptorPool(device, &info, nullptr, &pool) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return pool;
}

}  // namespace

RenderFrame::RenderFrame(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {
    slots_.resize(kFramesInFlight);
    slot_ = kFramesInFlight - 1;  // the first begin moves to slot 0
    for (Slot& slot : slots_) {
        auto pool = vk_info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
        pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
        pool.queueFamilyIndex = device_->queue_family();
        vkCreateCommandPool(device_->device(), &pool, nullptr, &slot.pool);
        auto alloc = vk_info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        alloc.commandPool = slot.pool;
        alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        alloc.commandBufferCount = 1;
        vkAllocateCommandBuffers(device_->device(), &alloc, &slot.cmd);
        auto fence = vk_info<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
        vkCreateFence(device_->device(), &fence, nullptr, &slot.fence);
    }
}

RenderFrame::~RenderFrame() {
    if (!device_)
        return;
    VkDevice dev = device_->device();
    vkDeviceWaitIdle(dev);
    for (Slot& slot : slots_) {
        for (VkDescriptorPool pool : slot.pools)
            vkDestroyDescriptorPool(dev, pool, nullptr);
        if (slot.fence)
            vkDestroyFence(dev, slot.fence, nullptr);
        if (slot.pool)
            vkDestroyCommandPool(dev, slot.pool, nullptr);
        if (slot.number)
            device_->frame_completed(slot.number);
    }
}

bool RenderFrame::wait_for(Slot& slot) {
    if (!slot.submitted)
        return true;
    if (VkResult r = vkWaitForFences(device_->device(), 1, &slot.fence, VK_TRUE, kGpuWaitTimeoutNs); r != VK_SUCCESS) {
        log::error(kTarget, "frame did not finish in time", {{"timeout_ms", kGpuWaitTimeoutNs / 1'000'000}});
        return false;
    }
    slot.submitted = false;
    device_->frame_completed(slot.number);
    return true;
}

bool RenderFrame::begin() {
    if (recording_)
        return true;
    slot_ = (slot_ + 1) % kFramesInFlight;
    Slot& slot = slots_[slot_];
    if (!wait_for(slot))
        return false;
    VkDevice dev = device_->device();
    for (VkDescriptorPool pool : slot.pools)
        vkResetDescriptorPool(dev, pool, 0);
    slot.pool_in_use = 0;
    // Chunks made for one large upload are not kept.
    std::erase_if(slot.chunks, [](const GpuBuffer& chunk) { return chunk.size() > kChunkBytes; });
    slot.chunk_in_use = 0;
    slot.chunk_used = 0;
    slot.number = device_->begin_frame();
    waits_.clear();
    vkResetCommandPool(dev, slot.pool, 0);
    auto begin = vk_info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    recording_ = vkBeginCommandBuffer(slot.cmd, &begin) == VK_SUCCESS;
    return recording_;
}

UniformSlice RenderFrame::upload(std::span<const std::byte> bytes, VkDeviceSize alignment) {
    Slot& slot = slots_[slot_];
    const VkDeviceSize size = bytes.size();
    if (size == 0)
        return {};
    alignment = std::max<VkDeviceSize>(alignment, 1);
    auto aligned = [&](VkDeviceSize used) { return (used + alignment - 1) / alignment * alignment; };
    while (slot.chunk_in_use < slot.chunks.size() &&
           aligned(slot.chunk_used) + size > slot.chunks[slot.chunk_in_use].size()) {
        ++slot.chunk_in_use;
        slot.chunk_used = 0;
    }
    if (slot.chunk_in_use >= slot.chunks.size()) {
        // A block larger than a chunk gets a chunk of its own size.
        auto chunk =
            GpuBuffer::create(device_, std::max(kChunkBytes, size), kChunkUsage, GpuBuffer::Memory::HostVisible);
        if (!chunk) {
            log::error(kTarget, "frame upload memory could not be allocated",
                       {{"bytes", size}, {"reason", to_string(chunk.error())}});
            return {};
        }
        slot.chunks.push_back(std::move(*chunk));
        slot.chunk_in_use = slot.chunks.size() - 1;
        slot.chunk_used = 0;
    }
    GpuBuffer& chunk = slot.chunks[slot.chunk_in_use];
    const VkDeviceSize offset = aligned(slot.chunk_used);
    std::memcpy(chunk.mapped() + offset, bytes.data(), size);
    slot.chunk_used = offset + size;
    return UniformSlice{chunk.handle(), offset, size, chunk.mapped() + offset};
}

UniformSlice RenderFrame::upload_uniform(std::span<const std::byte> bytes) {
    return upload(bytes, std::max<VkDeviceSize>(device_->limits().minUniformBufferOffsetAlignment, 16));
}

UniformSlice RenderFrame::upload_storage(std::span<const std::byte> bytes) {
    return upload(bytes, std::max<VkDeviceSize>(device_->limits().minStorageBufferOffsetAlignment, 16));
}

VkDescriptorSet RenderFrame::allocate_set(VkDescriptorSetLayout layout) {
    Slot& slot = slots_[slot_];
    VkDevice dev = device_->device();
    while (true) {
        if (slot.pool_in_use >= slot.pools.size()) {
            VkDescriptorPool pool = create_pool(dev);
            if (!pool)
                return VK_NULL_HANDLE;
            slot.pools.push_back(pool);
        }
        auto alloc = vk_info<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
        alloc.descriptorPool = slot.pools[slot.pool_in_use];
        alloc.descriptorSetCount = 1;
        alloc.pSetLayouts = &layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        VkResult result = vkAllocateDescriptorSets(dev, &alloc, &set);
        if (result == VK_SUCCESS)
            return set;
        if (result != VK_ERROR_OUT_OF_POOL_MEMORY && result != VK_ERROR_FRAGMENTED_POOL)
            return VK_NULL_HANDLE;
        ++slot.pool_in_use;
    }
}

void RenderFrame::wait_before(VkSemaphore semaphore, VkPipelineStageFlags2 stages) {
    auto info = vk_info<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO);
    info.semaphore = semaphore;
    info.stageMask = stages;
    waits_.push_back(info);
}

bool RenderFrame::submit(std::span<const VkSemaphore> signal) {
    if (!recording_)
        return false;
    recording_ = false;
    Slot& slot = slots_[slot_];
    if (vkEndCommandBuffer(slot.cmd) != VK_SUCCESS)
        return false;
    std::vector<VkSemaphoreSubmitInfo> signals;
    for (VkSemaphore s : signal) {
        auto info = vk_info<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO);
        info.semaphore = s;
        // Presentation reads what the colour attachment and transfer stages wrote.
        info.stageMask = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_2_COPY_BIT;
        signals.push_back(info);
    }
    auto command = vk_info<VkCommandBufferSubmitInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO);
    command.commandBuffer = slot.cmd;
    auto submit = vk_info<VkSubmitInfo2>(VK_STRUCTURE_TYPE_SUBMIT_INFO_2);
    submit.waitSemaphoreInfoCount = static_cast<std::uint32_t>(waits_.size());
    submit.pWaitSemaphoreInfos = waits_.data();
    submit.commandBufferInfoCount = 1;
    submit.pCommandBufferInfos = &command;
    submit.signalSemaphoreInfoCount = static_cast<std::uint32_t>(signals.size());
    submit.pSignalSemaphoreInfos = signals.data();
    VkDevice dev = device_->device();
    vkResetFences(dev, 1, &slot.fence);
    if (VkResult r = vkQueueSubmit2(device_->queue(), 1, &submit, slot.fence); r != VK_SUCCESS) {
        log::error(kTarget, "frame could not be submitted", {{"vk_result", static_cast<int>(r)}});
        return false;
    }
    slot.submitted = true;
    return true;
}

bool RenderFrame::wait() {
    return wait_for(slots_[slot_]);
}

}  // namespace engine
