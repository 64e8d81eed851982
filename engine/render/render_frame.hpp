// The frames of GPU work. Two frames are in flight: while the GPU runs one, the next is recorded. Each of the two
// slots has its own command buffer, fence, descriptor pools and host-visible upload memory (uniforms, vertices,
// staging for uploads); beginning a frame waits only for the slot's previous frame, the one two frames back.
// A frame whose results the CPU reads (screenshots) waits for itself after submission.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <vulkan/vulkan.h>

#include "engine/render/gpu_resources.hpp"
#include "engine/render/render_device.hpp"

namespace engine {

inline constexpr std::uint32_t kFramesInFlight = 2;

// A slice of this frame's upload memory.
struct UniformSlice {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    std::byte* mapped = nullptr;

    explicit operator bool() const { return buffer != VK_NULL_HANDLE; }
};

class RenderFrame {
public:
    explicit RenderFrame(std::shared_ptr<RenderDevice> device);
    ~RenderFrame();
    RenderFrame(RenderFrame&& other) noexcept = default;
    RenderFrame& operator=(RenderFrame&&) = delete;

    // Moves to the next slot, waits (at most kGpuWaitTimeoutNs) until its previous frame completed, frees that
    // frame's uploads and descriptor sets and starts recording.
    bool begin();
    bool recording() const { return recording_; }
    VkCommandBuffer commands() const { return slots_[slot_].cmd; }
    // The slot in use (0 or 1), for per-slot objects kept elsewhere (a window's acquire semaphores).
    std::uint32_t slot() const { return slot_; }

    // Copies `bytes` into this frame's upload memory at a multiple of `alignment` (a power of two); the memory
    // stays untouched until this slot is begun again. Usable as uniform, vertex, index or transfer-source data.
    UniformSlice upload(std::span<const std::byte> bytes, VkDeviceSize alignment = 16);
    // Like upload, aligned for a uniform buffer binding.
    UniformSlice upload_uniform(std::span<const std::byte> bytes);
    // Like upload, aligned for a storage buffer binding.
    UniformSlice upload_storage(std::span<const std::byte> bytes);
    // A descriptor set of `layout` that lives until this slot is begun again.
    VkDescriptorSet allocate_set(VkDescriptorSetLayout layout);

    // The submission waits for `semaphore` before `stages` run (an acquired window image).
    void wait_before(VkSemaphore semaphore, VkPipelineStageFlags2 stages);
    // Ends recording and submits, signalling `signal` when the commands have run. Returns whether it was submitted.
    bool submit(std::span<const VkSemaphore> signal);
    // Waits (at most kGpuWaitTimeoutNs) until this frame's submission completed.
    bool wait();

private:
    struct Slot {
        VkCommandPool pool = VK_NULL_HANDLE;  // reset as a whole when the slot is begun
        VkCommandBuffer cmd = VK_NULL_HANDLE;
        VkFence fence = VK_NULL_HANDLE;
        std::uint64_t number = 0;  // the device's frame number of the last frame recorded here
        bool submitted = false;
        std::vector<VkDescriptorPool> pools;
        std::size_t pool_in_use = 0;
        std::vector<GpuBuffer> chunks;
        std::size_t chunk_in_use = 0;
        VkDeviceSize chunk_used = 0;
    };

    bool wait_for(Slot& slot);

    std::shared_ptr<RenderDevice> device_;
    std::vector<Slot> slots_;
    std::uint32_t slot_ = 0;
    std::vector<VkSemaphoreSubmitInfo> waits_;
    bool recording_ = false;
};

}  // namespace engine
