// Clipping: the rectangle (target pixels) each node is drawn and picked inside. A node whose overflow clips on an
// axis limits its descendants to its box on that axis; a node with display none gets an empty clip, hiding its
// subtree. Computed after layout.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_geometry.hpp"
#include "engine/ui/ui_transform.hpp"

namespace engine {

// The clip inherited from clipping ancestors; absent when nothing clips the node.
struct CalculatedClip {
    Rect clip;
    friend bool operator==(const CalculatedClip&, const CalculatedClip&) = default;
};

// Marks a node that ignores the clips of its ancestors (its own overflow still clips its children).
struct OverrideClip {};

// The rectangle a node clips its children to, in its own space (origin at its centre): its box shrunk to the
// overflow clip margin's visual box and grown by the margin; unbounded on an axis that does not clip. None when
// the node clips on neither axis.
std::optional<Rect> node_clip_rect(const Node& node, const ComputedNode& computed);

// The node's clip rectangle in target pixels: node_clip_rect through the transform, as a bounding rectangle.
std::optional<Rect> node_clip_rect_in_target(const Node& node, const ComputedNode& computed,
                                             const UiGlobalTransform& transform);

using UiClipCheckNodes =
    Query<const Node&, const ComputedNode&, const UiGlobalTransform&, Opt<const ChildOf&>, Has<OverrideClip>>;

// Whether `point` (target pixels) lies inside the clip rectangle of every clipping ancestor of `node`, walking up
// the ChildOf links and stopping above an ancestor (or the node itself) that carries OverrideClip. What picking
// uses.
bool clip_check_recursive(const UiClipCheckNodes& nodes, Entity node, glm::vec2 point);

using UiClipNodes = Query<Entity, const Node&, const ComputedNode&, const UiGlobalTransform&,
                          Opt<const CalculatedClip&>, Has<OverrideClip>, Opt<const ChildOf&>, Opt<const Children&>>;
using UiClipChanged = Query<Entity, With<Node>,
                            Or<Changed<Node>, Changed<ComputedNode>, Changed<UiGlobalTransform>, Changed<ChildOf>,
                               Changed<Children>, Added<OverrideClip>>>;

struct UiClipScratch {
    struct Frame {
        Entity entity;
        std::optional<Rect> inherited;
        std::uint32_t depth = 0;
    };
    std::vector<Frame> frames;
};

// Recomputes every node's CalculatedClip (inserting, replacing or removing it through commands, only where it
// differs) when any node moved, resized, changed style or hierarchy since the last run.
void update_clipping(UiClipNodes nodes, UiClipChanged changed, RemovedComponents<OverrideClip> unmarked,
                     RemovedComponents<ChildOf> detached, Commands commands, Local<UiClipScratch> scratch);

}  // namespace engine
