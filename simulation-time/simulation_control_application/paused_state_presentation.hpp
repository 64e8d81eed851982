// Interface nodes shown only while the zoo is paused: visible with their authored layout display while paused,
// hidden and taking no space while it runs.
#pragma once

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/ui/node.hpp"
#include "interface-state/ui/authored_ui_node_projection_components.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace kelvane_simulation_time::simulation_control_application {

// Writes only what differs, so unchanged nodes are not laid out again.
void project_simulation_paused_visibility(
    engine::Res<kelvane_world_state::simulation_time::SimulationControl> control,
    engine::Query<engine::Mut<engine::Node>, engine::Mut<engine::Visibility>,
                  const kelvane_interface_state::ui::UiAuthoredLayoutDisplay&,
                  engine::With<kelvane_world_state::simulation_time::UiSimulationPausedVisibility>>
        indicators);

}  // namespace kelvane_simulation_time::simulation_control_application
