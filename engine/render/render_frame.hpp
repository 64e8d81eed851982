// One frame of GPU work: a command buffer recorded by the passes, per-frame uniform memory and descriptor sets,
// the semaphores of acquired window images, and the fence the frame waits on before its read-backs are used.
// One frame is in flight at a time: the frame ends by waiting for its own work (a later improvement may overlap
// frames).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <vulkan/vulkan.h>

#include "engine/render/gpu_resources.hpp"
#include "engine/render/render_device.hpp"

namespace engine {

// A slice of this frame's uniform memory.
struct UniformSlice {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
};

class RenderFrame {
public:
    explicit RenderFrame(std::shared_ptr<RenderDevice> device);
    ~RenderFrame();
    RenderFrame(RenderFrame&& other) noexcept;
    RenderFrame& operator=(RenderFrame&&) = delete;

    // Starts recording; frees the previous frame's uniforms and descriptor sets.
    bool begin();
    bool recording() const { return recording_; }
    VkCommandBuffer commands() const { return cmd_; }

    // Copies `bytes` into this frame's uniform memory.
    UniformSlice upload_uniform(std::span<const std::byte> bytes);
    // A descriptor set of `layout` that lives until the next frame begins.
    VkDescriptorSet allocate_set(VkDescriptorSetLayout layout);

    void wait_before_drawing(VkSemaphore semaphore) { wait_semaphores_.push_back(semaphore); }
    // Ends recording, submits (waiting on acquired images, signalling `signal`) and waits for the GPU, at most
    // kGpuWaitTimeoutNs. Returns whether the work completed.
    bool submit_and_wait(std::span<const VkSemaphore> signal);

private:
    std::shared_ptr<RenderDevice> device_;
    VkCommandBuffer cmd_ = VK_NULL_HANDLE;
    VkFence fence_ = VK_NULL_HANDLE;
    std::vector<VkDescriptorPool> pools_;
    std::size_t pool_in_use_ = 0;
    std::vector<GpuBuffer> uniform_chunks_;
    std::size_t chunk_in_use_ = 0;
    VkDeviceSize chunk_used_ = 0;
    std::vector<VkSemaphore> wait_semaphores_;
    bool recording_ = false;
};

}  // namespace engine
