// Lengths and rectangles of the user interface: a style length (automatic, logical pixels or a percentage), the
// four sides of a box, and axis-aligned rectangles.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

namespace engine {

// A style length. Pixels are logical pixels: layout multiplies them by the target's scale factor and the global
// UI scale. A percentage is of the matching size of the containing block.
struct Val {
    enum class Kind : std::uint8_t { Auto, Px, Percent };
    Kind kind = Kind::Auto;
    float value = 0.0f;

    static constexpr Val automatic() { return Val{}; }
    static constexpr Val px(float v) { return Val{Kind::Px, v}; }
    static constexpr Val percent(float v) { return Val{Kind::Percent, v}; }

    bool is_auto() const { return kind == Kind::Auto; }

    // Lengths are equal when unit and value are equal; zero lengths of any unit are equal.
    friend bool operator==(const Val& a, const Val& b) {
        const bool a_zero = a.kind != Kind::Auto && a.value == 0.0f;
        const bool b_zero = b.kind != Kind::Auto && b.value == 0.0f;
        if (a_zero || b_zero)
            return a_zero == b_zero;
        return a.kind == b.kind && (a.kind == Kind::Auto || a.value == b.value);
    }
};

// The four sides of a box: insets, margins, padding, border widths.
struct UiRect {
    Val left;
    Val right;
    Val top;
    Val bottom;

    static constexpr UiRect all(Val v) { return UiRect{v, v, v, v}; }
    static constexpr UiRect px(float left, float right, float top, float bottom) {
        return UiRect{Val::px(left), Val::px(right), Val::px(top), Val::px(bottom)};
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

inline constexpr UiRect kZeroRect = UiRect::px(0.0f, 0.0f, 0.0f, 0.0f);

// Resolved widths of the four sides, in physical pixels.
struct BorderRect {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    static constexpr BorderRect all(float v) { return BorderRect{v, v, v, v}; }
    glm::vec2 min_inset() const { return {left, top}; }
    glm::vec2 max_inset() const { return {right, bottom}; }
    glm::vec2 sum() const { return {left + right, top + bottom}; }
    friend bool operator==(const BorderRect&, const BorderRect&) = default;
};

// An axis-aligned rectangle by its minimum and maximum corners.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static Rect from_corners(glm::vec2 a, glm::vec2 b);
    static Rect from_center_size(glm::vec2 center, glm::vec2 size) {
        return Rect{center - size * 0.5f, center + size * 0.5f};
    }
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool is_empty() const { return max.x <= min.x || max.y <= min.y; }
    // Edges included.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Per axis the larger minimum and the smaller maximum, with a minimum never above its maximum.
    Rect intersect(const Rect& other) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
