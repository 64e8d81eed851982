// The UI's picking and focus step: hit-tests the mouse pointer against the nodes, top-most first, writes one
// PointerHits message per camera with hits, and keeps the Interaction state of the nodes that carry it. Runs in
// PreUpdate after the input systems, so this frame's presses count.
#pragma once

#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/input/button_input.hpp"
#include "engine/input/mouse.hpp"
#include "engine/render/camera.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/ui_clipping.hpp"
#include "engine/ui/ui_interaction.hpp"
#include "engine/ui/ui_stack.hpp"
#include "engine/ui/ui_target.hpp"
#include "engine/ui/ui_transform.hpp"
#include "engine/window/window.hpp"

namespace engine {

using UiPickNodes = Query<const ComputedNode&, const UiGlobalTransform&, const ComputedUiTargetCamera&,
                          Opt<const InheritedVisibility&>, Opt<const Pickable&>>;

struct UiPickingScratch {
    std::vector<Entity> hovered;
    std::vector<std::pair<std::int32_t, Entity>> cameras;
};

// The node-local point (origin at the centre) when `point` (target pixels) lies in the node, edges included.
std::optional<glm::vec2> node_contains_point(const ComputedNode& node, const UiGlobalTransform& transform,
                                             glm::vec2 point);

void ui_picking_system(Query<Entity, const Camera&> cameras, Query<Entity, const Window&, Has<PrimaryWindow>> windows,
                       OptRes<ButtonInput<MouseButton>> mouse, Res<UiStack> stack, UiPickNodes nodes,
                       UiClipCheckNodes clip_nodes, Query<Entity, Mut<Interaction>> interactions,
                       MessageWriter<PointerHits> hits, Local<UiPickingScratch> scratch);

// Clears InputFocus when its entity no longer exists.
void clear_stale_input_focus(ResMut<InputFocus> focus, Query<Entity> entities);

}  // namespace engine
