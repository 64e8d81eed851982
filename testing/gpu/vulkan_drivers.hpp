// Test support for GPU work: the Vulkan drivers and layers stay loaded for the whole test run. The loader unloads
// them when an instance is destroyed, and LeakSanitizer cannot name a module that is gone, so their process-wide
// allocations could not be matched by the suppression file (testing/gpu/lsan.supp). Only tests do this.
#pragma once

namespace kelvane_testing::gpu {

// Loads every driver and layer the Vulkan manifests name, never to be unloaded. Safe to call more than once.
void keep_vulkan_drivers_resident();

}  // namespace kelvane_testing::gpu
