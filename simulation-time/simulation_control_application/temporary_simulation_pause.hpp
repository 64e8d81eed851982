// Panels that hold the simulation paused while they are shown. While held, the effective pause is true and the
// player's own choice is kept aside (pause requests change the kept choice); when the last holder goes, the kept
// choice becomes the effective pause again.
#pragma once

#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/transform/visibility.hpp"
#include "interface-state/ui/ui_document_lifecycle_contracts.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace kelvane_simulation_time::simulation_control_application {

// True when `start` or one of its ancestors (followed through ChildOf while the parent exists) is Hidden; entities
// without a visibility do not decide. A loop of parent links ends the walk once each entity on it was looked at.
bool ancestor_chain_has_set_flag(const engine::Query<const engine::ChildOf&>& parents,
                                 const engine::Query<const engine::Visibility&>& visibilities, engine::Entity start);

void apply_authored_ui_temporary_pause(
    engine::Query<engine::Entity, const kelvane_world_state::simulation_time::AuthoredUiTemporarySimulationPause&>
        pausing_nodes,
    engine::OptRes<kelvane_interface_state::ui::UiRoleRequests> role_requests, engine::Query<engine::Entity> entities,
    engine::Query<const engine::ChildOf&> parents, engine::Query<const engine::Visibility&> visibilities,
    engine::ResMut<kelvane_world_state::simulation_time::SimulationControl> control,
    engine::MessageWriter<kelvane_world_state::simulation_time::SimulationControlChanged> changes);

}  // namespace kelvane_simulation_time::simulation_control_application
