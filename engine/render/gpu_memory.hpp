// Device memory sub-allocated from large blocks, one list of blocks per memory type, so thousands of buffers and
// images take a handful of VkDeviceMemory objects (devices allow few: maxMemoryAllocationCount is often 4096).
//
// BlockRanges is the arithmetic of one block (first fit over a list of free ranges, merged on free) and needs no
// GPU. Resources that need their own pages (optimal-tiling images, when bufferImageGranularity is above 1) are
// placed on whole granularity pages, so no linear resource ever shares a page with them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <vulkan/vulkan.h>

namespace engine {

// The free space of one block of `size` bytes.
class BlockRanges {
public:
    explicit BlockRanges(VkDeviceSize size);

    struct Range {
        VkDeviceSize offset = 0;
        VkDeviceSize size = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // Places `size` bytes at a multiple of `alignment` (a power of two); a `page` above 1 (a power of two) puts
    // the range on whole pages of that size, start and end. None when no free range fits.
    std::optional<Range> allocate(VkDeviceSize size, VkDeviceSize alignment, VkDeviceSize page = 1);
    // Gives back a range `allocate` returned; neighbouring free ranges merge.
    void free(Range range);

    VkDeviceSize size() const { return size_; }
    VkDeviceSize free_bytes() const;
    bool empty() const { return free_.size() == 1 && free_.front().size == size_; }
    // Free ranges by offset, for tests and diagnostics.
    const std::vector<Range>& free_ranges() const { return free_; }

private:
    VkDeviceSize size_ = 0;
    std::vector<Range> free_;
};

class RenderDevice;

// A piece of device memory: bind the resource to `memory` at `offset`.
struct GpuAllocation {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    // Host-visible memory stays mapped; this is the allocation's first byte (null otherwise).
    std::byte* mapped = nullptr;
    // Where it came from, for freeing: a block, or a dedicated allocation (block < 0).
    std::uint32_t memory_type = 0;
    std::int32_t block = -1;
    VkDeviceSize block_offset = 0;
    VkDeviceSize block_size = 0;

    explicit operator bool() const { return memory != VK_NULL_HANDLE; }
};

enum class ResourceTiling { Linear, Optimal };

class GpuMemoryAllocator {
public:
    // Blocks are this large unless a resource needs more; larger resources get memory of their own.
    static constexpr VkDeviceSize kBlockBytes = 64ull * 1024 * 1024;

    GpuMemoryAllocator(VkDevice device, VkPhysicalDevice physical, const VkPhysicalDeviceLimits& limits);
    ~GpuMemoryAllocator();
    GpuMemoryAllocator(const GpuMemoryAllocator&) = delete;
    GpuMemoryAllocator& operator=(const GpuMemoryAllocator&) = delete;

    // Memory for a resource with these requirements in a memory type with all of `properties`; host-visible
    // memory comes mapped. Returns the VkResult of a failed vkAllocateMemory/vkMapMemory, or
    // VK_ERROR_FEATURE_NOT_PRESENT when no memory type fits.
    VkResult allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags properties, ResourceTiling tiling,
                      GpuAllocation& out);
    void free(const GpuAllocation& allocation);

    // VkDeviceMemory objects alive now (blocks and dedicated allocations).
    std::uint32_t device_allocation_count() const;

private:
    struct Block {
        VkDeviceMemory memory = VK_NULL_HANDLE;
        std::byte* mapped = nullptr;
        std::unique_ptr<BlockRanges> ranges;
    };
    struct TypeBlocks {
        std::vector<Block> blocks;  // a freed block leaves a hole (memory null) that a new one fills
    };

    VkResult allocate_memory(std::uint32_t type, VkDeviceSize size, VkDeviceMemory& memory, std::byte*& mapped);

    VkDevice device_;
    VkPhysicalDeviceMemoryProperties properties_{};
    VkDeviceSize granularity_ = 1;
    mutable std::mutex mutex_;
    std::vector<TypeBlocks> types_;
    std::uint32_t dedicated_ = 0;
};

}  // namespace engine
