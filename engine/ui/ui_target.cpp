#include "engine/ui/ui_target_system.hpp"

#include <cmath>

#include "engine/log/log.hpp"
#include "engine/ui/node.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::ui";
constexpr std::uint32_t kMaxDepth = 512;

struct CameraInfo {
    glm::uvec2 physical_size{0, 0};
    float scale_factor = 1.0f;
};

std::optional<CameraInfo> camera_info(const Camera& camera,
                                      const Query<Entity, const Window&, Has<PrimaryWindow>>& windows,
                                      const Assets<Image>* images) {
    CameraInfo info;
    if (const auto* window = std::get_if<WindowTarget>(&camera.target)) {
        std::optional<Entity> entity = window->window;
        if (!entity) {
            for (auto [e, w, primary] : windows)
                if (primary)
                    entity = e;
        }
        if (!entity)
            return std::nullopt;
        auto found = windows.get(*entity);
        if (!found)
            return std::nullopt;
        const Window& w = std::get<1>(*found);
        info.physical_size = w.resolution.physical_size();
        info.scale_factor = w.scale_factor();
    } else {
        if (!images)
            return std::nullopt;
        const Image* image = images->get(std::get<ImageTarget>(camera.target).image.id());
        if (!image)
            return std::nullopt;
        info.physical_size = {image->width(), image->height()};
    }
    if (camera.viewport)
        info.physical_size = camera.viewport->physical_size;
    return info;
}

bool targets_primary_window(const Camera& camera, const Query<Entity, const Window&, Has<PrimaryWindow>>& windows) {
    const auto* window = std::get_if<WindowTarget>(&camera.target);
    if (!window)
        return false;
    if (!window->window)
        return true;
    auto found = windows.get(*window->window);
    return found && std::get<2>(*found);
}

}  // namespace

void update_ui_targets(UiCameras cameras, Query<Entity, const Window&, Has<PrimaryWindow>> windows,
                       OptRes<Assets<Image>> images, Res<UiScale> ui_scale, UiTargetNodes nodes,
                       Query<Mut<ComputedUiTargetCamera>, Mut<ComputedUiRenderTargetInfo>> computed,
                       Local<UiTargetScratch> scratch) {
    float scale = ui_scale->value;
    if (!std::isfinite(scale) || scale <= 0.0f) {
        if (!scratch->warned_scale)
            log::warn(kTarget, "ui scale is not a positive number; using 1",
                      {{"ui_scale", static_cast<double>(scale)}});
        scratch->warned_scale = true;
        scale = 1.0f;
    }

    // The default camera: the marked one, else the highest-ordered active camera drawing to the primary window.
    std::optional<Entity> default_camera;
    std::int32_t best_order = 0;
    for (auto [entity, camera, marked] : cameras) {
        if (marked) {
            default_camera = entity;
            break;
        }
        if (!camera.is_active || !targets_primary_window(camera, windows))
            continue;
        if (!default_camera || camera.order > best_order) {
            default_camera = entity;
            best_order = camera.order;
        }
    }

    const Assets<Image>* image_assets = images ? &images.get() : nullptr;
    auto& stack = scratch->stack;
    for (auto [entity, target, parent, children] : nodes) {
        if (parent && nodes.contains(parent->parent))
            continue;  // not a root
        std::optional<Entity> camera = target ? std::optional<Entity>(target->camera) : default_camera;
        ComputedUiRenderTargetInfo info;
        if (camera) {
            if (auto c = cameras.get(*camera)) {
                if (auto ci = camera_info(std::get<1>(*c), windows, image_assets)) {
                    info.physical_size = ci->physical_size;
                    info.scale_factor = ci->scale_factor * scale;
                }
            } else {
                camera.reset();
            }
        }
        stack.clear();
        stack.emplace_back(entity, 0);
        while (!stack.empty()) {
            auto [e, depth] = stack.back();
            stack.pop_back();
            if (auto out = computed.get(e)) {
                auto& [target_camera, target_info] = *out;
                target_camera.set_if_neq(ComputedUiTargetCamera{camera});
                target_info.set_if_neq(info);
            }
            auto node = nodes.get(e);
            if (!node || !std::get<3>(*node))
                continue;
            if (depth + 1 >= kMaxDepth) {
                if (!scratch->warned_depth)
                    log::warn(kTarget, "ui node tree is too deep; deeper nodes are left out",
                              {{"max_depth", kMaxDepth}, {"entity", fmt::format("{}", e)}});
                scratch->warned_depth = true;
                continue;
            }
            for (Entity child : *std::get<3>(*node))
                if (nodes.contains(child))
                    stack.emplace_back(child, depth + 1);
        }
    }
}

}  // namespace engine
