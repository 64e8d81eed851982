// Device memory: the block arithmetic without a GPU, then thousands of buffers and images on the available device
// (lavapipe in CI) within a handful of device allocations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/gpu_memory.hpp"
#include "engine/render/gpu_resources.hpp"
#include "engine/render/render_device.hpp"

namespace {

using engine::BlockRanges;
using Range = BlockRanges::Range;

TEST(BlockRanges, PlacesRangesAlignedAndOnWholePagesWhenAsked) {
    struct Step {
        VkDeviceSize size;
        VkDeviceSize alignment;
        VkDeviceSize page;
        std::optional<Range> expected;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"packed when alignment allows", {{10, 1, 1, Range{0, 10}}, {6, 2, 1, Range{10, 6}}, {4, 4, 1, Range{16, 4}}}},
        {"alignment skips bytes", {{3, 1, 1, Range{0, 3}}, {8, 16, 1, Range{16, 8}}, {13, 1, 1, Range{3, 13}}}},
        // A paged resource (an optimal image) takes whole pages, so a linear neighbour starts on the next one.
        {"pages keep linear and optimal apart",
         {{10, 1, 1, Range{0, 10}},
          {100, 4, 64, Range{64, 128}},
          {4, 4, 1, Range{12, 4}},
          {8, 1, 1, Range{16, 8}},
          {1, 1, 1, Range{10, 1}},
          {2, 1, 1, Range{24, 2}},
          {38, 1, 1, Range{26, 38}},
          {60, 1, 1, Range{192, 60}}}},
        {"does not fit", {{200, 1, 1, Range{0, 200}}, {57, 1, 1, std::nullopt}, {56, 1, 1, Range{200, 56}}}},
        {"alignment beyond the end", {{250, 1, 1, Range{0, 250}}, {1, 256, 1, std::nullopt}}},
        {"page rounding beyond the end", {{1, 1, 1, Range{0, 1}}, {129, 1, 128, std::nullopt}}},
        {"zero size", {{0, 1, 1, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockRanges block(256);
        VkDeviceSize taken = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            const std::optional<Range> got = block.allocate(s.size, s.alignment, s.page);
            EXPECT_EQ(got, s.expected);
            if (got)
                taken += got->size;
        }
        EXPECT_EQ(block.free_bytes(), 256 - taken);
    }
}

TEST(BlockRanges, FreedRangesMergeWithTheirNeighboursAndAreReused) {
    BlockRanges block(1000);
    std::vector<Range> ranges;
    for (int i = 0; i < 10; ++i)
        ranges.push_back(*block.allocate(100, 1));
    EXPECT_FALSE(block.allocate(1, 1));

    // Free every other range, then their neighbours in a different order: gaps merge back into one block.
    for (int i : {1, 3, 5, 7})
        block.free(ranges[static_cast<std::size_t>(i)]);
    EXPECT_THAT(block.free_ranges(),
                ::testing::ElementsAre(Range{100, 100}, Range{300, 100}, Range{500, 100}, Range{700, 100}));
    EXPECT_FALSE(block.allocate(101, 1)) << "no gap holds 101 bytes";
    EXPECT_EQ(block.allocate(100, 1), (Range{100, 100})) << "first fit reuses the lowest gap";
    for (int i : {6, 2, 4})
        block.free(ranges[static_cast<std::size_t>(i)]);
    EXPECT_THAT(block.free_ranges(), ::testing::ElementsAre(Range{200, 600}));
    for (int i : {1, 0, 9, 8})
        block.free(ranges[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(block.allocate(1000, 1), (Range{0, 1000}));
}

TEST(GpuMemoryAllocator, ThousandsOfBuffersAndImagesShareAFewDeviceAllocations) {
    engine::DeviceRequest request;
    auto device = engine::RenderDevice::create(request);
    if (!device)
        GTEST_SKIP() << "no Vulkan device: " << engine::to_string(device.error());
    const std::shared_ptr<engine::RenderDevice>& d = *device;
    const std::uint32_t limit = d->limits().maxMemoryAllocationCount;

    constexpr int kEach = 5000;
    std::vector<engine::GpuBuffer> buffers;
    std::vector<engine::GpuImage> images;
    for (int i = 0; i < kEach; ++i) {
        auto buffer = engine::GpuBuffer::create(d, 256 + static_cast<VkDeviceSize>(i % 7) * 100,
                                                VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                                engine::GpuBuffer::Memory::DeviceLocal);
        ASSERT_TRUE(buffer) << i << ": " << engine::to_string(buffer.error());
        buffers.push_back(std::move(*buffer));
        auto image = engine::GpuImage::create(
            d, {16, 16, VK_FORMAT_R8G8B8A8_SRGB, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                VK_IMAGE_ASPECT_COLOR_BIT, 5});
        ASSERT_TRUE(image) << i << ": " << engine::to_string(image.error());
        images.push_back(std::move(*image));
    }
    const std::uint32_t in_use = d->allocator().device_allocation_count();
    EXPECT_LE(in_use, 8u);
    EXPECT_LT(in_use, limit);
    EXPECT_EQ(images.back().desc().mip_levels, 5u);

    // Host-visible memory comes mapped at the buffer's own bytes.
    auto a =
        engine::GpuBuffer::create(d, 64, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, engine::GpuBuffer::Memory::HostVisible);
    auto b =
        engine::GpuBuffer::create(d, 64, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, engine::GpuBuffer::Memory::HostVisible);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->mapped() && b->mapped());
    EXPECT_GE(std::abs(a->mapped() - b->mapped()), 64);

    // Dropped resources give their memory back: only one empty block per memory type is kept.
    buffers.clear();
    images.clear();
    EXPECT_LE(d->allocator().device_allocation_count(), 3u);
    EXPECT_EQ(d->validation()->errors.load(), 0u);
}

}  // namespace
