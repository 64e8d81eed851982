// A Vulkan surface and swapchain per window: made when a window first appears, rebuilt when its size or present
// mode changes, dropped when it goes. Each frame a window that a camera (or screenshot) targets acquires one image,
// which is presented after the frame's commands ran.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <vulkan/vulkan.h>

#include "engine/ecs/entity.hpp"
#include "engine/render/extract.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/render_frame.hpp"
#include "engine/render/view_target.hpp"

namespace engine {

// The Vulkan present mode for an engine PresentMode (its numeric value), among the modes the surface offers.
// Auto modes fall back in order (no vsync: immediate, mailbox, FIFO; vsync: relaxed FIFO, FIFO); an exact mode
// that is not offered falls back to FIFO, which every surface offers.
VkPresentModeKHR choose_present_mode(std::uint8_t present_mode, const std::vector<VkPresentModeKHR>& available);

class WindowSurfaces {
public:
    explicit WindowSurfaces(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {}
    ~WindowSurfaces();
    WindowSurfaces(WindowSurfaces&&) noexcept = default;
    WindowSurfaces& operator=(WindowSurfaces&&) = delete;

    // Makes, rebuilds or drops surfaces to match this frame's windows.
    void update(const ExtractedWindows& windows);
    // This frame's image of the window, acquiring it on first use with the semaphore of the frame slot `slot`
    // (the frame waits on it, set in `wait_semaphore`); empty when the window cannot be drawn now (no surface, zero
    // size, or acquisition failed).
    TargetImage acquire(Entity window, std::uint32_t slot, VkSemaphore* wait_semaphore);
    // Semaphores the frame's submission signals, one per acquired window.
    std::vector<VkSemaphore> present_semaphores() const;
    // Presents every acquired image and forgets the acquisitions.
    void present(VkQueue queue);
    bool contains(Entity window) const { return surfaces_.contains(window); }

private:
    struct Surface {
        SDL_Window* handle = nullptr;
        VkSurfaceKHR surface = VK_NULL_HANDLE;
        VkSwapchainKHR swapchain = VK_NULL_HANDLE;
        VkFormat format = VK_FORMAT_UNDEFINED;
        VkExtent2D extent{0, 0};
        glm::uvec2 requested_size{0, 0};
        std::uint8_t present_mode = 0;
        std::vector<VkImage> images;
        std::vector<VkImageView> views;
        std::vector<VkImageLayout> layouts;
        std::vector<VkSemaphore> rendered;  // per image: signalled by the frame, waited by presentation
        // Per frame slot: signalled by acquisition, waited by that slot's frame.
        std::array<VkSemaphore, kFramesInFlight> acquired_semaphores{};
        std::optional<std::uint32_t> acquired;
        bool stale = false;
    };

    bool build_swapchain(Surface& s);
    void destroy_swapchain(Surface& s);
    void destroy(Surface& s);

    std::shared_ptr<RenderDevice> device_;
    std::unordered_map<Entity, Surface> surfaces_;
};

}  // namespace engine
