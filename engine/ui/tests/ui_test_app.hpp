// A headless application with the UI and a window entity (no operating-system window, no GPU): enough to lay
// nodes out, shape text and pick with an injected cursor.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/input/input_plugin.hpp"
#include "engine/render/camera.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_plugin.hpp"
#include "engine/ui/ui_transform.hpp"
#include "engine/window/window.hpp"
#include "testing/harness/headless_app.hpp"

namespace ui_test {

class UiTestApp {
public:
    explicit UiTestApp(glm::uvec2 window_size = {800, 600}, float scale_factor = 1.0f) {
        harness.app()
            .add_plugins(engine::InputPlugin{})
            .add_plugins(engine::TransformPlugin{})
            .add_plugins(engine::UiPlugin{});
        engine::Window w;
        w.resolution = engine::WindowResolution(window_size.x, window_size.y);
        w.resolution.set_scale_factor_override(scale_factor);
        window = world().spawn(std::move(w), engine::PrimaryWindow{});
        camera = world().spawn(engine::Camera{}, engine::Camera2d{});
    }

    engine::World& world() { return harness.world(); }
    void update(std::uint32_t count = 1) { harness.update(count); }

    // The node's border box on the target, in physical pixels (for nodes that are not rotated).
    engine::Rect rect(engine::Entity node) {
        const auto* computed = world().get<engine::ComputedNode>(node);
        const auto* transform = world().get<engine::UiGlobalTransform>(node);
        if (!computed || !transform) {
            ADD_FAILURE() << "not a laid-out node";
            return {};
        }
        const glm::vec2 half = glm::abs(transform->matrix * computed->size) * 0.5f;
        return engine::Rect{transform->translation - half, transform->translation + half};
    }

    kelvane_testing::harness::HeadlessApp harness;
    engine::Entity window;
    engine::Entity camera;
};

// x, y, width and height, as tables write rectangles.
inline glm::vec4 xywh(const engine::Rect& r) {
    return {r.min.x, r.min.y, r.size().x, r.size().y};
}

}  // namespace ui_test
