// The layout style of a UI node: the Node component. A node is an entity with Node; its place in the ChildOf
// hierarchy is its place in the layout. Layout supports flex containers, a grid subset (fixed or automatic tracks
// repeated N times, automatic placement), absolute positioning and display none; sizes are border-box sizes. Each
// field means what the CSS property of the same name means, and layout gives the rectangles a browser gives (every
// node is a `display: flex` box unless it says otherwise, `box-sizing: border-box`, `position: relative`).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ecs/world.hpp"
#include "engine/ui/ui_geometry.hpp"

namespace engine {

enum class Display : std::uint8_t { Flex, Grid, None };

// Relative nodes take part in their parent's flex or grid layout (and are then moved by their insets); absolute
// nodes are placed by their insets in the parent's padding box.
enum class PositionType : std::uint8_t { Relative, Absolute };

enum class FlexDirection : std::uint8_t { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap, WrapReverse };

// Start and End follow the text direction (left to right, top to bottom); FlexStart and FlexEnd follow the flex
// direction, so they swap in the reversed directions. Baseline lines up the first baselines of a row's items (or a
// grid row's); a node's first baseline is that of its first item (in a row, its first item on the baseline), or its
// bottom border edge when it has none. Text and image nodes count as boxes here: their baseline is their bottom
// border edge. In a column Baseline acts as FlexStart.
enum class AlignItems : std::uint8_t { Default, Start, End, FlexStart, FlexEnd, Center, Baseline, Stretch };
enum class AlignSelf : std::uint8_t { Auto, Start, End, FlexStart, FlexEnd, Center, Baseline, Stretch };
enum class AlignContent : std::uint8_t {
    Default,
    Start,
    End,
    FlexStart,
    FlexEnd,
    Center,
    Stretch,
    SpaceBetween,
    SpaceEvenly,
    SpaceAround,
};
enum class JustifyContent : std::uint8_t {
    Default,
    Start,
    End,
    FlexStart,
    FlexEnd,
    Center,
    Stretch,
    SpaceBetween,
    SpaceEvenly,
    SpaceAround,
};
// How grid items sit in their cell horizontally.
enum class JustifyItems : std::uint8_t { Default, Start, End, Center, Stretch };

// Visible: content may spill out. Clip and Hidden: children are clipped to the node. Scroll: clipped, and the
// node's ScrollPosition moves its children. Hidden or Scroll on either axis makes a flex item able to shrink below
// its content (it has no automatic minimum size); Clip does not.
enum class OverflowAxis : std::uint8_t { Visible, Clip, Hidden, Scroll };

struct Overflow {
    OverflowAxis x = OverflowAxis::Visible;
    OverflowAxis y = OverflowAxis::Visible;

    static constexpr Overflow visible() { return {}; }
    static constexpr Overflow clip() { return {OverflowAxis::Clip, OverflowAxis::Clip}; }
    static constexpr Overflow scroll_y() { return {OverflowAxis::Visible, OverflowAxis::Scroll}; }
    bool clips_x() const { return x != OverflowAxis::Visible; }
    bool clips_y() const { return y != OverflowAxis::Visible; }
    friend bool operator==(const Overflow&, const Overflow&) = default;
};

// The box a clipping node clips its children to, and how far beyond it (logical pixels, never negative).
enum class OverflowClipBox : std::uint8_t { ContentBox, PaddingBox, BorderBox };
struct OverflowClipMargin {
    OverflowClipBox visual_box = OverflowClipBox::PaddingBox;
    float margin = 0.0f;
    friend bool operator==(const OverflowClipMargin&, const OverflowClipMargin&) = default;
};

// One grid track: a fixed size in logical pixels, or automatic (as large as its largest item, then sharing the
// room left in the container).
struct GridTrack {
    enum class Kind : std::uint8_t { Px, Auto };
    Kind kind = Kind::Auto;
    float value = 0.0f;

    static constexpr GridTrack px(float v) { return {Kind::Px, v}; }
    static constexpr GridTrack automatic() { return {}; }
    friend bool operator==(const GridTrack&, const GridTrack&) = default;
};

// repeat(count, track).
struct RepeatedGridTrack {
    std::uint16_t count = 1;
    GridTrack track;

    static constexpr RepeatedGridTrack px(std::uint16_t count, float v) { return {count, GridTrack::px(v)}; }
    static constexpr RepeatedGridTrack automatic(std::uint16_t count) { return {count, GridTrack::automatic()}; }
    friend bool operator==(const RepeatedGridTrack&, const RepeatedGridTrack&) = default;
};

// Row: items fill a row before the next row starts; Column: a column before the next.
enum class GridAutoFlow : std::uint8_t { Row, Column };

// The largest number of tracks a grid expands its template to; more are ignored (and logged).
inline constexpr std::uint32_t kMaxGridTracks = 4096;

struct Node {
    Display display = Display::Flex;
    PositionType position_type = PositionType::Relative;
    Val left;
    Val right;
    Val top;
    Val bottom;

    Val width;
    Val height;
    Val min_width;
    Val min_height;
    Val max_width;
    Val max_height;

    // Automatic margins count as zero. Border widths are rounded down to whole physical pixels (a thinner one than a
    // pixel to one), as browsers draw them.
    UiRect margin = kZeroRect;
    UiRect padding = kZeroRect;
    UiRect border = kZeroRect;

    FlexDirection flex_direction = FlexDirection::Row;
    FlexWrap flex_wrap = FlexWrap::NoWrap;
    float flex_grow = 0.0f;
    float flex_shrink = 1.0f;
    Val flex_basis;
    AlignItems align_items = AlignItems::Default;
    AlignSelf align_self = AlignSelf::Auto;
    AlignContent align_content = AlignContent::Default;
    JustifyContent justify_content = JustifyContent::Default;
    JustifyItems justify_items = JustifyItems::Default;
    Val row_gap = Val::px(0.0f);
    Val column_gap = Val::px(0.0f);

    std::vector<RepeatedGridTrack> grid_template_columns;
    std::vector<RepeatedGridTrack> grid_template_rows;
    // Sizes of the tracks beyond the template, used in turn; automatic when empty.
    std::vector<GridTrack> grid_auto_columns;
    std::vector<GridTrack> grid_auto_rows;
    GridAutoFlow grid_auto_flow = GridAutoFlow::Row;

    Overflow overflow;
    OverflowClipMargin overflow_clip_margin;

    // Gives a new node the components layout, drawing and visibility need (each unless present): ComputedNode,
    // UiGlobalTransform, UiTransform, ScrollPosition, ZIndex, Visibility.
    static void on_add(DeferredWorld& world, HookContext context);

    friend bool operator==(const Node&, const Node&) = default;
};

// The first style field layout cannot use as written: a length or factor that is not a finite number, or a
// negative size, padding, border, gap or flex factor. Layout treats such lengths as automatic (sizes) or zero and
// such factors as zero; the layout step logs the field when the style changes.
std::optional<std::string_view> invalid_style_field(const Node& node);

}  // namespace engine
