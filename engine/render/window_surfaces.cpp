#include "engine/render/window_surfaces.hpp"

#include <SDL2/SDL_vulkan.h>

#include <algorithm>

#include "engine/log/log.hpp"
#include "engine/render/gpu_resources.hpp"
#include "engine/window/window.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::render";

bool offers(const std::vector<VkPresentModeKHR>& available, VkPresentModeKHR mode) {
    return std::find(available.begin(), available.end(), mode) != available.end();
}

}  // namespace

VkPresentModeKHR choose_present_mode(std::uint8_t present_mode, const std::vector<VkPresentModeKHR>& available) {
    auto first_offered = [&](std::initializer_list<VkPresentModeKHR> modes) {
        for (VkPresentModeKHR m : modes)
            if (offers(available, m))
                return m;
        return VK_PRESENT_MODE_FIFO_KHR;
    };
    switch (static_cast<PresentMode>(present_mode)) {
        case PresentMode::AutoVsync:
            return first_offered({VK_PRESENT_MODE_FIFO_RELAXED_KHR, VK_PRESENT_MODE_FIFO_KHR});
        case PresentMode::AutoNoVsync:
            return first_offered(
                {VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_FIFO_KHR});
        case PresentMode::Fifo:
            return VK_PRESENT_MODE_FIFO_KHR;
        case PresentMode::Immediate:
            return first_offered({VK_PRESENT_MODE_IMMEDIATE_KHR});
        case PresentMode::Mailbox:
            return first_offered({VK_PRESENT_MODE_MAILBOX_KHR});
    }
    return VK_PRESENT_MODE_FIFO_KHR;
}

WindowSurfaces::~WindowSurfaces() {
    if (!device_)
        return;
    vkDeviceWaitIdle(device_->device());
    for (auto& [_, s] : surfaces_)
        destroy(s);
}

void WindowSurfaces::update(const ExtractedWindows& windows) {
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        const bool present = std::any_of(windows.windows.begin(), windows.windows.end(), [&](const ExtractedWindow& w) {
            return w.entity == it->first && w.handle == it->second.handle;
        });
        if (present) {
            ++it;
            continue;
        }
        vkDeviceWaitIdle(device_->device());
        destroy(it->second);
        it = surfaces_.erase(it);
    }
    if (!device_->info().presentation) {
        if (!windows.windows.empty())
            log::warn(kTarget, "windows cannot be drawn: the renderer was created without presentation support");
        return;
    }
    for (const ExtractedWindow& w : windows.windows) {
        auto [it, added] = surfaces_.try_emplace(w.entity);
        Surface& s = it->second;
        if (added) {
            s.handle = w.handle;
            if (!SDL_Vulkan_CreateSurface(w.handle, device_->instance(), &s.surface)) {
                log::error(kTarget, "window surface could not be created", {{"sdl_error", SDL_GetError()}});
                s.surface = VK_NULL_HANDLE;
            }
            s.stale = true;
        }
        if (s.requested_size != w.physical_size || s.present_mode != w.present_mode)
            s.stale = true;
        s.requested_size = w.physical_size;
        s.present_mode = w.present_mode;
    }
}

bool WindowSurfaces::build_swapchain(Surface& s) {
    VkPhysicalDevice physical = device_->physical_device();
    VkBool32 supported = VK_FALSE;
    vkGetPhysicalDeviceSurfaceSupportKHR(physical, device_->queue_family(), s.surface, &supported);
    if (!supported) {
        log::error(kTarget, "the render queue cannot present to this window");
        return false;
    }
    VkSurfaceCapabilitiesKHR caps{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical, s.surface, &caps);
    std::uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(physical, s.surface, &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(physical, s.surface, &count, formats.data());
    vkGetPhysicalDeviceSurfacePresentModesKHR(physical, s.surface, &count, nullptr);
    std::vector<VkPresentModeKHR> modes(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(physical, s.surface, &count, modes.data());
    if (formats.empty())
        return false;

    // Shading writes linear colour; an sRGB swapchain encodes it as the display expects.
    VkSurfaceFormatKHR format = formats.front();
    for (const VkSurfaceFormatKHR& f : formats)
        if ((f.format == VK_FORMAT_B8G8R8A8_SRGB || f.format == VK_FORMAT_R8G8B8A8_SRGB) &&
            f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) {
            format = f;
            break;
        }

    VkExtent2D extent = caps.currentExtent;
    if (extent.width == UINT32_MAX) {
        extent.width = std::clamp(s.requested_size.x, caps.minImageExtent.width, caps.maxImageExtent.width);
        extent.height = std::clamp(s.requested_size.y, caps.minImageExtent.height, caps.maxImageExtent.height);
    }
    if (extent.width == 0 || extent.height == 0)
        return false;

    std::uint32_t image_count = caps.minImageCount + 1;
    if (caps.maxImageCount > 0)
        image_count = std::min(image_count, caps.maxImageCount);
    VkImageUsageFlags usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT)
        usage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;

    VkSwapchainKHR old = s.swapchain;
    auto info = vk_info<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = s.surface;
    info.minImageCount = image_count;
    info.imageFormat = format.format;
    info.imageColorSpace = format.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = usage;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    info.compositeAlpha =
        (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR)
            ? VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR
            : static_cast<VkCompositeAlphaFlagBitsKHR>(caps.supportedCompositeAlpha & -caps.supportedCompositeAlpha);
    info.presentMode = choose_present_mode(s.present_mode, modes);
    info.clipped = VK_TRUE;
    info.oldSwapchain = old;
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    VkDevice dev = device_->device();
    if (vkCreateSwapchainKHR(dev, &info, nullptr, &swapchain) != VK_SUCCESS) {
        log::error(kTarget, "swapchain could not be created",
                   {{"width_px", extent.width}, {"height_px", extent.height}});
        return false;
    }
    destroy_swapchain(s);
    s.swapchain = swapchain;
    s.format = format.format;
    s.extent = extent;
    vkGetSwapchainImagesKHR(dev, swapchain, &count, nullptr);
    s.images.resize(count);
    vkGetSwapchainImagesKHR(dev, swapchain, &count, s.images.data());
    s.layouts.assign(count, VK_IMAGE_LAYOUT_UNDEFINED);
    auto semaphore_info = vk_info<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    for (VkImage image : s.images) {
        auto view = vk_info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
        view.image = image;
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = s.format;
        view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VkImageView handle = VK_NULL_HANDLE;
        vkCreateImageView(dev, &view, nullptr, &handle);
        s.views.push_back(handle);
        VkSemaphore rendered = VK_NULL_HANDLE;
        vkCreateSemaphore(dev, &semaphore_info, nullptr, &rendered);
        s.rendered.push_back(rendered);
    }
    for (VkSemaphore& acquired : s.acquired_semaphores)
        if (!acquired)
            vkCreateSemaphore(dev, &semaphore_info, nullptr, &acquired);
    s.stale = false;
    log::debug(kTarget, "swapchain created",
               {{"width_px", extent.width},
                {"height_px", extent.height},
                {"images", count},
                {"present_mode", static_cast<int>(info.presentMode)}});
    return true;
}

void WindowSurfaces::destroy_swapchain(Surface& s) {
    VkDevice dev = device_->device();
    for (VkImageView v : s.views)
        vkDestroyImageView(dev, v, nullptr);
    for (VkSemaphore sem : s.rendered)
        vkDestroySemaphore(dev, sem, nullptr);
    s.views.clear();
    s.rendered.clear();
    s.images.clear();
    s.layouts.clear();
    if (s.swapchain)
        vkDestroySwapchainKHR(dev, s.swapchain, nullptr);
    s.swapchain = VK_NULL_HANDLE;
}

void WindowSurfaces::destroy(Surface& s) {
    destroy_swapchain(s);
    for (VkSemaphore& acquired : s.acquired_semaphores) {
        if (acquired)
            vkDestroySemaphore(device_->device(), acquired, nullptr);
        acquired = VK_NULL_HANDLE;
    }
    if (s.surface)
        vkDestroySurfaceKHR(device_->instance(), s.surface, nullptr);
    s.surface = VK_NULL_HANDLE;
}

TargetImage WindowSurfaces::acquire(Entity window, std::uint32_t slot, VkSemaphore* wait_semaphore) {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end() || !it->second.surface)
        return {};
    Surface& s = it->second;
    if (!s.acquired) {
        if (s.stale || !s.swapchain) {
            vkDeviceWaitIdle(device_->device());
            if (!build_swapchain(s))
                return {};
        }
        const VkSemaphore semaphore = s.acquired_semaphores[slot % kFramesInFlight];
        std::uint32_t index = 0;
        VkResult result =
            vkAcquireNextImageKHR(device_->device(), s.swapchain, kGpuWaitTimeoutNs, semaphore, VK_NULL_HANDLE, &index);
        if (result == VK_ERROR_OUT_OF_DATE_KHR) {
            vkDeviceWaitIdle(device_->device());
            if (!build_swapchain(s))
                return {};
            result = vkAcquireNextImageKHR(device_->device(), s.swapchain, kGpuWaitTimeoutNs, semaphore, VK_NULL_HANDLE,
                                           &index);
        }
        if (result == VK_SUBOPTIMAL_KHR)
            s.stale = true;
        if (result != VK_SUCCESS && result != VK_SUBOPTIMAL_KHR) {
            log::warn(kTarget, "no swapchain image could be acquired", {{"vk_result", static_cast<int>(result)}});
            return {};
        }
        s.acquired = index;
        *wait_semaphore = semaphore;
    } else {
        *wait_semaphore = VK_NULL_HANDLE;
    }
    const std::uint32_t i = *s.acquired;
    return TargetImage{s.images[i], s.views[i], s.format, s.extent, &s.layouts[i], VK_IMAGE_LAYOUT_PRESENT_SRC_KHR};
}

std::vector<VkSemaphore> WindowSurfaces::present_semaphores() const {
    std::vector<VkSemaphore> out;
    for (const auto& [_, s] : surfaces_)
        if (s.acquired)
            out.push_back(s.rendered[*s.acquired]);
    return out;
}

void WindowSurfaces::present(VkQueue queue) {
    for (auto& [_, s] : surfaces_) {
        if (!s.acquired)
            continue;
        const std::uint32_t index = *s.acquired;
        s.acquired.reset();
        auto info = vk_info<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
        info.waitSemaphoreCount = 1;
        info.pWaitSemaphores = &s.rendered[index];
        info.swapchainCount = 1;
        info.pSwapchains = &s.swapchain;
        info.pImageIndices = &index;
        VkResult result = vkQueuePresentKHR(queue, &info);
        if (result == VK_ERROR_OUT_OF_DATE_KHR || result == VK_SUBOPTIMAL_KHR)
            s.stale = true;
        // Presentation takes the image out of the frame's hands; it comes back undefined.
        s.layouts[index] = VK_IMAGE_LAYOUT_UNDEFINED;
    }
}

}  // namespace engine
