// Where a node ends up on its target: its own UiTransform (moved, scaled and turned about its centre after layout),
// the scroll offset of a scrolling parent, and the resulting UiGlobalTransform.
#pragma once

#include <cmath>
#include <optional>

#include <glm/glm.hpp>

#include "engine/ui/ui_geometry.hpp"

namespace engine {

struct Val2 {
    Val x = Val::px(0.0f);
    Val y = Val::px(0.0f);
    static constexpr Val2 px(float x, float y) { return {Val::px(x), Val::px(y)}; }
    friend bool operator==(const Val2&, const Val2&) = default;
};

// A rotation by its cosine and sine.
struct Rot2 {
    float cos = 1.0f;
    float sin = 0.0f;
    static Rot2 radians(float angle) { return {std::cos(angle), std::sin(angle)}; }
    friend bool operator==(const Rot2&, const Rot2&) = default;
};

// Applied about the node's centre after layout; takes no part in layout. Translation percentages are of the
// node's own size.
struct UiTransform {
    Val2 translation;
    glm::vec2 scale{1.0f};
    Rot2 rotation;
    friend bool operator==(const UiTransform&, const UiTransform&) = default;
};

// Maps node-local points (origin at the node's centre, y down, physical pixels) to the target's physical pixels.
// Computed by layout; later systems may overwrite it (pixel snapping) before drawing reads it.
struct UiGlobalTransform {
    glm::mat2 matrix{1.0f};
    glm::vec2 translation{0.0f};

    glm::vec2 transform_point(glm::vec2 p) const { return matrix * p + translation; }
    float determinant() const { return glm::determinant(matrix); }
    // The node-local point at target point `p`; none when the transform is singular.
    std::optional<glm::vec2> inverse_transform_point(glm::vec2 p) const;
    UiGlobalTransform mul(const UiGlobalTransform& child) const {
        return UiGlobalTransform{matrix * child.matrix, matrix * child.translation + translation};
    }
    friend bool operator==(const UiGlobalTransform&, const UiGlobalTransform&) = default;
};

// How far a Scroll-overflow node's content is moved up and left, in logical pixels; layout clamps what it applies
// to the content's overflow.
struct ScrollPosition {
    glm::vec2 offset{0.0f};
    friend bool operator==(const ScrollPosition&, const ScrollPosition&) = default;
};

// A child that stays put on the marked axes while its parent scrolls (a scroll bar, say).
struct IgnoreScroll {
    bool x = true;
    bool y = true;
    friend bool operator==(const IgnoreScroll&, const IgnoreScroll&) = default;
};

}  // namespace engine
