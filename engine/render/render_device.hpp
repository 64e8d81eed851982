// The GPU the renderer draws with: a Vulkan 1.3 instance (with the validation layer, its synchronisation and
// best-practices checks when asked), the first suitable physical device of any kind, one graphics queue, the
// device-memory allocator, the counters of validation messages, and the objects waiting for the frames that may
// still use them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vulkan/vulkan.h>
#include <tl/expected.hpp>

#include "engine/render/gpu_memory.hpp"

namespace engine {

// A Vulkan structure with its type set and every other member zero.
template <class T>
T vk_info(VkStructureType type) {
    T info{};
    info.sType = type;
    return info;
}

// The longest the renderer waits for the GPU (a fence, an acquired image) before it reports a timeout.
inline constexpr std::uint64_t kGpuWaitTimeoutNs = 10'000'000'000;

// Device features requested on top of the renderer's defaults (dynamic rendering, synchronization2, and
// block-compressed textures when the device has them).
struct DeviceFeatures {
    // Lets pipelines draw polygons as lines (line polygon mode).
    bool fill_mode_non_solid = false;

    friend bool operator==(const DeviceFeatures&, const DeviceFeatures&) = default;
};

enum class ValidationMode {
    // On when KELVANE_VULKAN_VALIDATION is set to 1. Validation runs the layer's core, synchronisation and
    // best-practices checks.
    FromEnvironment,
    Enabled,
    Disabled,
};

// Messages reported by the validation layer. Shared by the device and whoever watches it (tests fail when any
// error was reported); may be read from any thread.
struct ValidationCounters {
    std::atomic<std::uint32_t> errors{0};
    std::atomic<std::uint32_t> warnings{0};
};

enum class DeviceError {
    NoVulkan,          // the loader or instance could not be created
    NoSuitableDevice,  // no device with Vulkan 1.3, dynamic rendering and a graphics queue
    MissingFeature,    // a requested feature is not supported by the chosen device
    DeviceCreationFailed,
};

std::string_view to_string(DeviceError error);

struct DeviceRequest {
    DeviceFeatures features;
    ValidationMode validation = ValidationMode::FromEnvironment;
    // Instance extensions a window surface needs (from SDL); empty for off-screen rendering.
    std::vector<std::string> surface_extensions;
};

// Describes the chosen device for diagnostics and for decisions outside the device (texture upload paths).
struct AdapterInfo {
    std::string name;
    VkPhysicalDeviceType device_type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    std::uint32_t api_version = 0;
    bool texture_compression_bc = false;
    bool fill_mode_non_solid = false;
    // Largest anisotropy samplers may use; 1 when the device has no anisotropic filtering.
    float max_anisotropy = 1.0f;
    bool validation_enabled = false;
    bool presentation = false;  // instance created with surface extensions, device with the swapchain extension
};

class RenderDevice {
public:
    static tl::expected<std::shared_ptr<RenderDevice>, DeviceError> create(const DeviceRequest& request);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    VkInstance instance() const { return instance_; }
    VkPhysicalDevice physical_device() const { return physical_; }
    VkDevice device() const { return device_; }
    VkQueue queue() const { return queue_; }
    std::uint32_t queue_family() const { return queue_family_; }
    const AdapterInfo& info() const { return info_; }
    const std::shared_ptr<ValidationCounters>& validation() const { return validation_; }
    const VkPhysicalDeviceLimits& limits() const { return limits_; }

    // A memory type index with the bits of `type_bits` and all of `properties`, or none.
    std::optional<std::uint32_t> find_memory_type(std::uint32_t type_bits, VkMemoryPropertyFlags properties) const;
    bool supports_format(VkFormat format, VkFormatFeatureFlags features) const;

    // Records commands into a fresh command buffer, submits them and waits until the GPU has finished.
    // For uploads and other set-up work outside a frame.
    template <class F>
    VkResult submit_and_wait(F&& record) {
        VkCommandBuffer cmd = begin_one_time();
        record(cmd);
        return end_one_time(cmd);
    }
    // The pool of one-time command buffers (set-up work), used by one thread at a time.
    VkCommandPool command_pool() const { return command_pool_; }

    GpuMemoryAllocator& allocator() { return *allocator_; }

    // Frames are numbered from 1 as they begin. An object dropped while frames may still read it is destroyed by
    // `destroy` once the latest frame begun so far has completed (at once when it has).
    std::uint64_t begin_frame() { return ++current_frame_; }
    void frame_completed(std::uint64_t frame);
    void defer_destroy(std::function<void()> destroy);
    std::uint64_t current_frame() const { return current_frame_; }

private:
    RenderDevice() = default;
    VkCommandBuffer begin_one_time();
    VkResult end_one_time(VkCommandBuffer cmd);

    VkInstance instance_ = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    VkPhysicalDevice physical_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    std::uint32_t queue_family_ = 0;
    VkCommandPool command_pool_ = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memory_{};
    VkPhysicalDeviceLimits limits_{};
    AdapterInfo info_;
    std::shared_ptr<ValidationCounters> validation_ = std::make_shared<ValidationCounters>();
    std::unique_ptr<GpuMemoryAllocator> allocator_;
    std::mutex retire_mutex_;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> retired_;
    std::uint64_t current_frame_ = 0;
    std::uint64_t completed_frame_ = 0;
};

// Whether validation is on for this mode, reading KELVANE_VULKAN_VALIDATION for FromEnvironment.
bool validation_requested(ValidationMode mode);

}  // namespace engine
