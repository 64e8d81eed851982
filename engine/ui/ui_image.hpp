// Images and plain colours on UI nodes: background and border colours, rounded corners, and image nodes that
// stretch their image (or a source rectangle of it) over the node or slice it in nine.
#pragma once

#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/render/color.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/ui_geometry.hpp"

namespace engine {

struct BackgroundColor {
    Color color = Color::NONE;
    friend bool operator==(const BackgroundColor&, const BackgroundColor&) = default;
};

// The colour of the node's border, as wide as Node::border says.
struct BorderColor {
    Color color = Color::NONE;
    friend bool operator==(const BorderColor&, const BorderColor&) = default;
};

// Corner radii in logical pixels (or percent of the node's smaller side), clamped to half that side when drawn.
struct BorderRadius {
    Val top_left = Val::px(0.0f);
    Val top_right = Val::px(0.0f);
    Val bottom_right = Val::px(0.0f);
    Val bottom_left = Val::px(0.0f);
    static BorderRadius all(Val v) { return {v, v, v, v}; }
    friend bool operator==(const BorderRadius&, const BorderRadius&) = default;
};

// Nine-slice settings: the insets (image pixels) that cut the image into corners, edges and centre. Corners keep
// their size (scaled by the UI scale, at most by max_corner_scale); edges and centre stretch.
struct TextureSlicer {
    BorderRect border;
    float max_corner_scale = 1.0f;
    friend bool operator==(const TextureSlicer&, const TextureSlicer&) = default;
};

struct NodeImageMode {
    enum class Kind : std::uint8_t { Stretch, Sliced };
    Kind kind = Kind::Stretch;
    TextureSlicer slicer;

    static NodeImageMode stretch() { return {}; }
    static NodeImageMode sliced(TextureSlicer slicer) { return {Kind::Sliced, slicer}; }
    friend bool operator==(const NodeImageMode&, const NodeImageMode&) = default;
};

struct ImageNode {
    Handle<Image> image;
    // Multiplies the image's colours.
    Color color = Color::WHITE;
    bool flip_x = false;
    bool flip_y = false;
    // The part of the image shown, in image pixels; the whole image when none.
    std::optional<Rect> rect = std::nullopt;
    NodeImageMode image_mode = NodeImageMode::stretch();
    friend bool operator==(const ImageNode&, const ImageNode&) = default;
};

}  // namespace engine
