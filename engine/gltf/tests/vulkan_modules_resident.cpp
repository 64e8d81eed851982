// The Vulkan drivers stay loaded for the whole test run, so LeakSanitizer can name their allocations.
#include "testing/gpu/vulkan_drivers.hpp"

namespace {
[[maybe_unused]] const bool kResident = [] {
    kelvane_testing::gpu::keep_vulkan_drivers_resident();
    return true;
}();
}  // namespace
