// What layout computed for a node, in physical pixels of its target.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/ui/ui_geometry.hpp"

namespace engine {

struct ComputedNode {
    // The border box.
    glm::vec2 size{0.0f};
    // How far the node's content reaches from its top-left corner (children's margin boxes, or measured text and
    // images, plus the trailing padding and border); scrolling moves at most content_size - size.
    glm::vec2 content_size{0.0f};
    BorderRect border;
    BorderRect padding;
    // Physical to logical pixels: 1 / (target scale factor x global UI scale).
    float inverse_scale_factor = 1.0f;
    // The node's position in the stacking order, 0 drawn first.
    std::uint32_t stack_index = 0;

    // The box inside border and padding.
    glm::vec2 content_box_size() const { return size - border.sum() - padding.sum(); }
    friend bool operator==(const ComputedNode&, const ComputedNode&) = default;
};

}  // namespace engine
