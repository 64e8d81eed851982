#include "simulation-time/simulation_control_application/temporary_simulation_pause.hpp"

namespace kelvane_simulation_time::simulation_control_application {

using kelvane_world_state::simulation_time::AuthoredUiTemporarySimulationPause;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_world_state::simulation_time::SimulationControlChanged;

bool ancestor_chain_has_set_flag(const engine::Query<const engine::ChildOf&>& parents,
                                 const engine::Query<const engine::Visibility&>& visibilities, engine::Entity start) {
    // A parent that no longer exists has neither a visibility nor a parent link, so the walk ends there. A malformed
    // loop of parent links ends it too, once every entity on the loop has been looked at: `lap_start` is moved on
    // after 1, 2, 4 ... steps, so the walk meets it again within two rounds of the loop.
    engine::Entity current = start;
    engine::Entity lap_start = start;
    std::size_t lap_length = 1;
    std::size_t steps = 0;
    while (true) {
        if (auto visibility = visibilities.get(current); visibility && visibility->get() == engine::Visibility::Hidden)
            return true;
        auto parent = parents.get(current);
        if (!parent)
            return false;
        current = parent->get().parent;
        if (current == lap_start)
            return false;
        if (++steps == lap_length) {
            lap_start = current;
            lap_length *= 2;
            steps = 0;
        }
    }
}

void apply_authored_ui_temporary_pause(
    engine::Query<engine::Entity, const AuthoredUiTemporarySimulationPause&> pausing_nodes,
    engine::OptRes<kelvane_interface_state::ui::UiRoleRequests> role_requests, engine::Query<engine::Entity> entities,
    engine::Query<const engine::ChildOf&> parents, engine::Query<const engine::Visibility&> visibilities,
    engine::ResMut<SimulationControl> control, engine::MessageWriter<SimulationControlChanged> changes) {
    auto shown = [&](engine::Entity e) { return !ancestor_chain_has_set_flag(parents, visibilities, e); };
    bool held = false;
    for (auto [node, pause] : pausing_nodes)
        if (pause.value && shown(node)) {
            held = true;
            break;
        }
    if (!held && role_requests)
        for (const auto& request : role_requests->entries)
            if (request.flag == 1 && entities.contains(request.node) && shown(request.node)) {
                held = true;
                break;
            }

    if (held) {
        if (control->player_paused_while_held && control->paused)
            return;
        SimulationControl& value = control.write();
        const bool was_paused = value.paused;
        if (!value.player_paused_while_held)
            value.player_paused_while_held = was_paused;
        value.paused = true;
        if (!was_paused)
            changes.write(SimulationControlChanged{true, value.speed_index});
        return;
    }
    if (!control->player_paused_while_held)
        return;
    SimulationControl& value = control.write();
    const bool was_paused = value.paused;
    value.paused = *value.player_paused_while_held;
    value.player_paused_while_held.reset();
    if (value.paused != was_paused)
        changes.write(SimulationControlChanged{value.paused, value.speed_index});
}

}  // namespace kelvane_simulation_time::simulation_control_application
