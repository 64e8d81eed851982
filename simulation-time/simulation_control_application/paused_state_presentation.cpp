#include "simulation-time/simulation_control_application/paused_state_presentation.hpp"

namespace kelvane_simulation_time::simulation_control_application {

void project_simulation_paused_visibility(
    engine::Res<kelvane_world_state::simulation_time::SimulationControl> control,
    engine::Query<engine::Mut<engine::Node>, engine::Mut<engine::Visibility>,
                  const kelvane_interface_state::ui::UiAuthoredLayoutDisplay&,
                  engine::With<kelvane_world_state::simulation_time::UiSimulationPausedVisibility>>
        indicators) {
    const bool paused = control->paused;
    for (auto [node, visibility, authored] : indicators) {
        visibility.set_if_neq(paused ? engine::Visibility::Inherited : engine::Visibility::Hidden);
        const engine::Display display = paused ? authored.display : engine::Display::None;
        if (node->display != display)
            node.write().display = display;
    }
}

}  // namespace kelvane_simulation_time::simulation_control_application
