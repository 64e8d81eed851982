// The layout step: lays out every tree of nodes whose styles, hierarchy, content (text or image size), target size
// or scale changed since the last frame, and writes each node's ComputedNode and UiGlobalTransform (only where
// they differ). Trees where only a UiTransform or a scroll position changed get new transforms without a new
// layout. Nothing is done in a frame where nothing changed.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/layout_tree.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_target.hpp"
#include "engine/ui/ui_text.hpp"
#include "engine/ui/ui_transform.hpp"

namespace engine {

using UiLayoutNodes =
    Query<Entity, const Node&, Opt<const ChildOf&>, Opt<const Children&>, const ComputedUiRenderTargetInfo&,
          const ComputedUiTargetCamera&, Opt<const TextMeasureCache&>, Opt<const ImageNode&>, Opt<const UiTransform&>,
          Opt<const ScrollPosition&>, Opt<const IgnoreScroll&>>;
using UiLayoutChanged = Query<Entity, With<Node>,
                              Or<Changed<Node>, Changed<ChildOf>, Changed<Children>,
                                 Changed<ComputedUiRenderTargetInfo>, Changed<TextMeasureCache>, Changed<ImageNode>>>;
using UiTransformChanged =
    Query<Entity, With<Node>, Or<Changed<UiTransform>, Changed<ScrollPosition>, Changed<IgnoreScroll>>>;
using UiLayoutOutputs = Query<Mut<ComputedNode>, Mut<UiGlobalTransform>>;

struct UiLayoutScratch {
    LayoutTree tree;
    std::vector<Entity> entities;
    std::vector<std::pair<Entity, std::uint32_t>> stack;
    // Each node's border-box corner relative to its parent's, from the last layout.
    std::unordered_map<Entity, glm::vec2> locations;
    // The natural size each image node was last laid out with.
    std::unordered_map<Entity, glm::vec2> image_sizes;
    std::unordered_set<Entity> layout_roots;
    std::unordered_set<Entity> transform_roots;
    bool warned_depth = false;
};

using UiImageNodes = Query<Entity, const ImageNode&, const ComputedUiRenderTargetInfo&, With<Node>>;

// Styles that changed are checked, and an unusable value is logged with its field.
void ui_layout_system(UiLayoutNodes nodes, UiLayoutChanged changed, Query<Entity, const Node&, Changed<Node>> restyled,
                      UiTransformChanged moved, UiImageNodes image_nodes, UiLayoutOutputs outputs,
                      RemovedComponents<Node> removed_nodes, RemovedComponents<ChildOf> detached,
                      RemovedComponents<TextMeasureCache> removed_text, RemovedComponents<ImageNode> removed_images,
                      OptRes<Assets<Image>> images, Local<UiLayoutScratch> scratch);

}  // namespace engine
