#include "engine/render/render_device.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/log/log.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::render";
constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

VKAPI_ATTR VkBool32 VKAPI_CALL on_validation_message(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                     VkDebugUtilsMessageTypeFlagsEXT,
                                                     const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
    auto* counters = static_cast<ValidationCounters*>(user);
    const char* id = data && data->pMessageIdName ? data->pMessageIdName : "";
    // Best practices advise against the debug extension that delivers these very messages.
    if (std::strcmp(id, "UNASSIGNED-BestPractices-vkCreateInstance-specialuse-extension-debugging") == 0)
        return VK_FALSE;
    const char* text = data && data->pMessage ? data->pMessage : "";
    if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
        counters->errors.fetch_add(1, std::memory_order_relaxed);
        log::error(kTarget, "vulkan validation error", {{"message_id", id}, {"text", text}});
    } else {
        counters->warnings.fetch_add(1, std::memory_order_relaxed);
        log::warn(kTarget, "vulkan validation warning", {{"message_id", id}, {"text", text}});
    }
    return VK_FALSE;
}

bool has_layer(const char* name) {
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    return std::any_of(layers.begin(), layers.end(),
                       [&](const VkLayerProperties& l) { return std::strcmp(l.layerName, name) == 0; });
}

bool has_instance_extension(const char* name) {
    std::uint32_t count = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const VkExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

bool has_device_extension(VkPhysicalDevice device, const char* name) {
    std::uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const VkExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

VkDebugUtilsMessengerCreateInfoEXT messenger_info(ValidationCounters* counters) {
    auto info = vk_info<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
    info.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    info.pfnUserCallback = on_validation_message;
    info.pUserData = counters;
    return info;
}

// Higher is preferred: any GPU will do, a dedicated one is best.
int device_rank(VkPhysicalDeviceType type) {
    switch (type) {
        case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
            return 4;
        case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
            return 3;
        case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
            return 2;
        case VK_PHYSICAL_DEVICE_TYPE_CPU:
            return 1;
        default:
            return 0;
    }
}

struct Candidate {
    VkPhysicalDevice device = VK_NULL_HANDLE;
    std::uint32_t queue_family = 0;
    VkPhysicalDeviceProperties properties{};
};

std::optional<Candidate> choose_device(VkInstance instance, bool presentation) {
    std::uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(instance, &count, devices.data());

    std::optional<Candidate> best;
    for (VkPhysicalDevice device : devices) {
        Candidate c{device, 0, {}};
        vkGetPhysicalDeviceProperties(device, &c.properties);
        if (c.properties.apiVersion < VK_API_VERSION_1_3)
            continue;
        if (presentation && !has_device_extension(device, VK_KHR_SWAPCHAIN_EXTENSION_NAME))
            continue;

        auto v13 = vk_info<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
        auto features = vk_info<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
        features.pNext = &v13;
        vkGetPhysicalDeviceFeatures2(device, &features);
        if (!v13.dynamicRendering || !v13.synchronization2)
            continue;

        std::uint32_t family_count = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(device, &family_count, nullptr);
        std::vector<VkQueueFamilyProperties> families(family_count);
        vkGetPhysicalDeviceQueueFamilyProperties(device, &family_count, families.data());
        auto graphics = std::find_if(families.begin(), families.end(), [](const VkQueueFamilyProperties& f) {
            return (f.queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0;
        });
        if (graphics == families.end())
            continue;
        c.queue_family = static_cast<std::uint32_t>(graphics - families.begin());

        if (!best || device_rank(c.properties.deviceType) > device_rank(best->properties.deviceType))
            best = c;
    }
    return best;
}

}  // namespace

std::string_view to_string(DeviceError error) {
    switch (error) {
        case DeviceError::NoVulkan:
            return "vulkan is not available";
        case DeviceError::NoSuitableDevice:
            return "no device supports vulkan 1.3 with dynamic rendering and a graphics queue";
        case DeviceError::MissingFeature:
            return "the device lacks a requested feature";
        case DeviceError::DeviceCreationFailed:
            return "the device could not be created";
    }
    return "unknown device error";
}

bool validation_requested(ValidationMode mode) {
    switch (mode) {
        case ValidationMode::Enabled:
            return true;
        case ValidationMode::Disabled:
            return false;
        case ValidationMode::FromEnvironment: {
            const char* value = std::getenv("KELVANE_VULKAN_VALIDATION");
            return value && std::strcmp(value, "1") == 0;
        }
    }
    return false;
}

tl::expected<std::shared_ptr<RenderDevice>, DeviceError> RenderDevice::create(const DeviceRequest& request) {
    std::shared_ptr<RenderDevice> out(new RenderDevice());
    RenderDevice& d = *out;

    std::vector<const char*> layers;
    std::vector<const char*> extensions;
    bool validation = validation_requested(request.validation);
    if (validation && !has_layer(kValidationLayer)) {
        log::warn(kTarget, "vulkan validation was requested but the validation layer is not installed");
        validation = false;
    }
    if (validation) {
        layers.push_back(kValidationLayer);
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    }
    for (const std::string& e : request.surface_extensions) {
        if (!has_instance_extension(e.c_str())) {
            log::warn(kTarget, "surface instance extension is missing; windows will not be drawn", {{"extension", e}});
            extensions.resize(validation ? 1 : 0);
            break;
        }
        extensions.push_back(e.c_str());
    }
    const bool presentation = extensions.size() > (validation ? 1u : 0u);

    auto app = vk_info<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.pApplicationName = "kelvane";
    app.pEngineName = "kelvane-engine";
    app.apiVersion = VK_API_VERSION_1_3;

    VkDebugUtilsMessengerCreateInfoEXT messenger = messenger_info(d.validation_.get());
    // Synchronisation hazards and best-practices findings are reported with the core checks.
    const VkValidationFeatureEnableEXT checks[] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT,
                                                   VK_VALIDATION_FEATURE_ENABLE_BEST_PRACTICES_EXT};
    auto features_info = vk_info<VkValidationFeaturesEXT>(VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT);
    features_info.enabledValidationFeatureCount = static_cast<std::uint32_t>(std::size(checks));
    features_info.pEnabledValidationFeatures = checks;
    messenger.pNext = &features_info;
    auto instance_info = vk_info<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    // With validation on, instance creation and destruction are validated too.
    instance_info.pNext = validation ? &messenger : nullptr;
    instance_info.pApplicationInfo = &app;
    instance_info.enabledLayerCount = static_cast<std::uint32_t>(layers.size());
    instance_info.ppEnabledLayerNames = layers.data();
    instance_info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    instance_info.ppEnabledExtensionNames = extensions.data();
    if (vkCreateInstance(&instance_info, nullptr, &d.instance_) != VK_SUCCESS) {
        d.instance_ = VK_NULL_HANDLE;
        return tl::unexpected(DeviceError::NoVulkan);
    }
    if (validation) {
        auto create_messenger = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(d.instance_, "vkCreateDebugUtilsMessengerEXT"));
        messenger.pNext = nullptr;
        if (create_messenger)
            create_messenger(d.instance_, &messenger, nullptr, &d.messenger_);
    }

    std::optional<Candidate> chosen = choose_device(d.instance_, presentation);
    if (!chosen)
        return tl::unexpected(DeviceError::NoSuitableDevice);
    d.physical_ = chosen->device;
    d.queue_family_ = chosen->queue_family;
    d.limits_ = chosen->properties.limits;
    vkGetPhysicalDeviceMemoryProperties(d.physical_, &d.memory_);

    VkPhysicalDeviceFeatures supported{};
    vkGetPhysicalDeviceFeatures(d.physical_, &supported);
    if (request.features.fill_mode_non_solid && !supported.fillModeNonSolid) {
        log::error(kTarget, "the device cannot draw polygons as lines",
                   {{"device", std::string_view(chosen->properties.deviceName)}});
        return tl::unexpected(DeviceError::MissingFeature);
    }

    VkPhysicalDeviceFeatures enabled{};
    enabled.fillModeNonSolid = request.features.fill_mode_non_solid ? VK_TRUE : VK_FALSE;
    enabled.textureCompressionBC = supported.textureCompressionBC;
    enabled.samplerAnisotropy = supported.samplerAnisotropy;
    auto v13 = vk_info<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    v13.dynamicRendering = VK_TRUE;
    v13.synchronization2 = VK_TRUE;
    auto features = vk_info<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    features.pNext = &v13;
    features.features = enabled;

    const float priority = 1.0f;
    auto queue_info = vk_info<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queue_info.queueFamilyIndex = d.queue_family_;
    queue_info.queueCount = 1;
    queue_info.pQueuePriorities = &priority;

    std::vector<const char*> device_extensions;
    if (presentation)
        device_extensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    auto device_info = vk_info<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    device_info.pNext = &features;
    device_info.queueCreateInfoCount = 1;
    device_info.pQueueCreateInfos = &queue_info;
    device_info.enabledExtensionCount = static_cast<std::uint32_t>(device_extensions.size());
    device_info.ppEnabledExtensionNames = device_extensions.data();
    if (vkCreateDevice(d.physical_, &device_info, nullptr, &d.device_) != VK_SUCCESS) {
        d.device_ = VK_NULL_HANDLE;
        return tl::unexpected(DeviceError::DeviceCreationFailed);
    }
    vkGetDeviceQueue(d.device_, d.queue_family_, 0, &d.queue_);

    auto pool_info = vk_info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    pool_info.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    pool_info.queueFamilyIndex = d.queue_family_;
    if (vkCreateCommandPool(d.device_, &pool_info, nullptr, &d.command_pool_) != VK_SUCCESS)
        return tl::unexpected(DeviceError::DeviceCreationFailed);

    d.info_.name = chosen->properties.deviceName;
    d.info_.device_type = chosen->properties.deviceType;
    d.info_.api_version = chosen->properties.apiVersion;
    d.info_.texture_compression_bc = supported.textureCompressionBC == VK_TRUE;
    d.info_.fill_mode_non_solid = enabled.fillModeNonSolid == VK_TRUE;
    d.info_.max_anisotropy = supported.samplerAnisotropy ? std::max(1.0f, d.limits_.maxSamplerAnisotropy) : 1.0f;
    d.allocator_ = std::make_unique<GpuMemoryAllocator>(d.device_, d.physical_, d.limits_);
    d.info_.validation_enabled = validation;
    d.info_.presentation = presentation;
    log::info(kTarget, "render device created",
              {{"device", d.info_.name},
               {"validation", validation},
               {"presentation", presentation},
               {"texture_compression_bc", d.info_.texture_compression_bc}});
    return out;
}

RenderDevice::~RenderDevice() {
    if (device_) {
        vkDeviceWaitIdle(device_);
        for (auto& [_, destroy] : retired_)
            destroy();
        retired_.clear();
        allocator_.reset();
        if (command_pool_)
            vkDestroyCommandPool(device_, command_pool_, nullptr);
        vkDestroyDevice(device_, nullptr);
    }
    if (messenger_) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance_, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy)
            destroy(instance_, messenger_, nullptr);
    }
    if (instance_)
        vkDestroyInstance(instance_, nullptr);
}

std::optional<std::uint32_t> RenderDevice::find_memory_type(std::uint32_t type_bits,
                                                            VkMemoryPropertyFlags properties) const {
    for (std::uint32_t i = 0; i < memory_.memoryTypeCount; ++i) {
        if ((type_bits & (1u << i)) && (memory_.memoryTypes[i].propertyFlags & properties) == properties)
            return i;
    }
    return std::nullopt;
}

bool RenderDevice::supports_format(VkFormat format, VkFormatFeatureFlags features) const {
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(physical_, format, &properties);
    return (properties.optimalTilingFeatures & features) == features;
}

void RenderDevice::frame_completed(std::uint64_t frame) {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(retire_mutex_);
        completed_frame_ = std::max(completed_frame_, frame);
        auto keep = std::stable_partition(retired_.begin(), retired_.end(),
                                          [&](const auto& entry) { return entry.first > completed_frame_; });
        for (auto it = keep; it != retired_.end(); ++it)
            ready.push_back(std::move(it->second));
        retired_.erase(keep, retired_.end());
    }
    for (auto& destroy : ready)
        destroy();
}

void RenderDevice::defer_destroy(std::function<void()> destroy) {
    {
        std::lock_guard lock(retire_mutex_);
        if (current_frame_ > completed_frame_) {
            retired_.emplace_back(current_frame_, std::move(destroy));
            return;
        }
    }
    destroy();
}

VkCommandBuffer RenderDevice::begin_one_time() {
    auto alloc = vk_info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    alloc.commandPool = command_pool_;
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    vkAllocateCommandBuffers(device_, &alloc, &cmd);
    auto begin = vk_info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(cmd, &begin);
    return cmd;
}

VkResult RenderDevice::end_one_time(VkCommandBuffer cmd) {
    vkEndCommandBuffer(cmd);
    auto fence_info = vk_info<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence fence = VK_NULL_HANDLE;
    VkResult result = vkCreateFence(device_, &fence_info, nullptr, &fence);
    if (result == VK_SUCCESS) {
        auto submit = vk_info<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cmd;
        result = vkQueueSubmit(queue_, 1, &submit, fence);
        if (result == VK_SUCCESS)
            result = vkWaitForFences(device_, 1, &fence, VK_TRUE, kGpuWaitTimeoutNs);
        vkDestroyFence(device_, fence, nullptr);
    }
    vkFreeCommandBuffers(device_, command_pool_, 1, &cmd);
    return result;
}

}  // namespace engine
