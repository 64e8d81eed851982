#include "engine/render/gpu_memory.hpp"

#include <algorithm>

#include "engine/log/log.hpp"
#include "engine/render/render_device.hpp"

namespace engine {

namespace {

VkDeviceSize align_up(VkDeviceSize value, VkDeviceSize alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

// ---- one block -----------------------------------------------------------------------------------------------

BlockRanges::BlockRanges(VkDeviceSize size) : size_(size) {
    if (size > 0)
        free_.push_back({0, size});
}

std::optional<BlockRanges::Range> BlockRanges::allocate(VkDeviceSize size, VkDeviceSize alignment, VkDeviceSize page) {
    if (size == 0)
        return std::nullopt;
    alignment = std::max<VkDeviceSize>(alignment, 1);
    page = std::max<VkDeviceSize>(page, 1);
    const VkDeviceSize start_alignment = std::max(alignment, page);
    const VkDeviceSize length = align_up(size, page);
    if (length < size)
        return std::nullopt;  // wrapped
    for (std::size_t i = 0; i < free_.size(); ++i) {
        const Range r = free_[i];
        const VkDeviceSize start = align_up(r.offset, start_alignment);
        if (start < r.offset || start - r.offset > r.size || r.size - (start - r.offset) < length)
            continue;
        // Split the free range into what is left before and after the allocation.
        const Range before{r.offset, start - r.offset};
        const Range after{start + length, r.offset + r.size - (start + length)};
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
        std::size_t at = i;
        if (before.size > 0)
            free_.insert(free_.begin() + static_cast<std::ptrdiff_t>(at++), before);
        if (after.size > 0)
            free_.insert(free_.begin() + static_cast<std::ptrdiff_t>(at), after);
        return Range{start, length};
    }
    return std::nullopt;
}

void BlockRanges::free(Range range) {
    if (range.size == 0)
        return;
    auto it = std::lower_bound(free_.begin(), free_.end(), range,
                               [](const Range& a, const Range& b) { return a.offset < b.offset; });
    it = free_.insert(it, range);
    // Merge with the following range, then with the preceding one.
    if (auto next = it + 1; next != free_.end() && it->offset + it->size == next->offset) {
        it->size += next->size;
        free_.erase(next);
    }
    if (it != free_.begin()) {
        auto prev = it - 1;
        if (prev->offset + prev->size == it->offset) {
            prev->size += it->size;
            free_.erase(it);
        }
    }
}

VkDeviceSize BlockRanges::free_bytes() const {
    VkDeviceSize total = 0;
    for (const Range& r : free_)
        total += r.size;
    return total;
}

// ---- allocator -----------------------------------------------------------------------------------------------

GpuMemoryAllocator::GpuMemoryAllocator(VkDevice device, VkPhysicalDevice physical, const VkPhysicalDeviceLimits& limits)
    : device_(device), granularity_(std::max<VkDeviceSize>(limits.bufferImageGranularity, 1)) {
    vkGetPhysicalDeviceMemoryProperties(physical, &properties_);
    types_.resize(properties_.memoryTypeCount);
}

GpuMemoryAllocator::~GpuMemoryAllocator() {
    for (TypeBlocks& type : types_)
        for (Block& block : type.blocks)
            if (block.memory)
                vkFreeMemory(device_, block.memory, nullptr);
}

VkResult GpuMemoryAllocator::allocate_memory(std::uint32_t type, VkDeviceSize size, VkDeviceMemory& memory,
                                             std::byte*& mapped) {
    auto info = vk_info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    info.allocationSize = size;
    info.memoryTypeIndex = type;
    if (VkResult r = vkAllocateMemory(device_, &info, nullptr, &memory); r != VK_SUCCESS) {
        memory = VK_NULL_HANDLE;
        return r;
    }
    mapped = nullptr;
    if (properties_.memoryTypes[type].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) {
        void* pointer = nullptr;
        if (VkResult r = vkMapMemory(device_, memory, 0, VK_WHOLE_SIZE, 0, &pointer); r != VK_SUCCESS) {
            vkFreeMemory(device_, memory, nullptr);
            memory = VK_NULL_HANDLE;
            return r;
        }
        mapped = static_cast<std::byte*>(pointer);
    }
    return VK_SUCCESS;
}

VkResult GpuMemoryAllocator::allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags properties,
                                      ResourceTiling tiling, GpuAllocation& out) {
    std::optional<std::uint32_t> type;
    for (std::uint32_t i = 0; i < properties_.memoryTypeCount && !type; ++i)
        if ((requirements.memoryTypeBits & (1u << i)) &&
            (properties_.memoryTypes[i].propertyFlags & properties) == properties)
            type = i;
    if (!type)
        return VK_ERROR_FEATURE_NOT_PRESENT;

    std::lock_guard lock(mutex_);
    out = GpuAllocation{};
    out.memory_type = *type;
    // A resource above half a block gets memory of its own rather than wasting most of a block.
    if (requirements.size > kBlockBytes / 2) {
        if (VkResult r = allocate_memory(*type, requirements.size, out.memory, out.mapped); r != VK_SUCCESS)
            return r;
        out.size = requirements.size;
        ++dedicated_;
        return VK_SUCCESS;
    }
    const VkDeviceSize page = tiling == ResourceTiling::Optimal ? granularity_ : 1;
    TypeBlocks& blocks = types_[*type];
    for (std::size_t i = 0; i < blocks.blocks.size(); ++i) {
        Block& block = blocks.blocks[i];
        if (!block.memory)
            continue;
        if (auto range = block.ranges->allocate(requirements.size, requirements.alignment, page)) {
            out.memory = block.memory;
            out.offset = range->offset;
            out.size = requirements.size;
            out.mapped = block.mapped ? block.mapped + range->offset : nullptr;
            out.block = static_cast<std::int32_t>(i);
            out.block_offset = range->offset;
            out.block_size = range->size;
            return VK_SUCCESS;
        }
    }
    Block block;
    if (VkResult r = allocate_memory(*type, kBlockBytes, block.memory, block.mapped); r != VK_SUCCESS)
        return r;
    block.ranges = std::make_unique<BlockRanges>(kBlockBytes);
    auto range = block.ranges->allocate(requirements.size, requirements.alignment, page);
    auto hole = std::find_if(blocks.blocks.begin(), blocks.blocks.end(), [](const Block& b) { return !b.memory; });
    const auto index = static_cast<std::int32_t>(hole - blocks.blocks.begin());
    if (hole == blocks.blocks.end())
        blocks.blocks.push_back(std::move(block));
    else
        *hole = std::move(block);
    Block& placed = blocks.blocks[static_cast<std::size_t>(index)];
    out.memory = placed.memory;
    out.offset = range->offset;
    out.size = requirements.size;
    out.mapped = placed.mapped ? placed.mapped + range->offset : nullptr;
    out.block = index;
    out.block_offset = range->offset;
    out.block_size = range->size;
    log::debug("engine::render", "device memory block allocated",
               {{"memory_type", *type}, {"bytes", kBlockBytes}, {"block", index}});
    return VK_SUCCESS;
}

void GpuMemoryAllocator::free(const GpuAllocation& allocation) {
    if (!allocation.memory)
        return;
    std::lock_guard lock(mutex_);
    if (allocation.block < 0) {
        vkFreeMemory(device_, allocation.memory, nullptr);
        --dedicated_;
        return;
    }
    Block& block = types_[allocation.memory_type].blocks[static_cast<std::size_t>(allocation.block)];
    block.ranges->free({allocation.block_offset, allocation.block_size});
    // An empty block goes back to the device unless it is the type's only empty one, kept so a resource made
    // and dropped every frame does not allocate a block every frame.
    if (!block.ranges->empty())
        return;
    const auto& blocks = types_[allocation.memory_type].blocks;
    const bool another_empty = std::any_of(
        blocks.begin(), blocks.end(), [&](const Block& b) { return &b != &block && b.memory && b.ranges->empty(); });
    if (another_empty) {
        vkFreeMemory(device_, block.memory, nullptr);
        block = Block{};
    }
}

std::uint32_t GpuMemoryAllocator::device_allocation_count() const {
    std::lock_guard lock(mutex_);
    std::uint32_t count = dedicated_;
    for (const TypeBlocks& type : types_)
        for (const Block& block : type.blocks)
            if (block.memory)
                ++count;
    return count;
}

}  // namespace engine
