// The two program-wide chains of system sets: one per frame, one per fixed simulation step. The start-up chains
// them; every plugin places its systems in their links.
#pragma once

#include <cstdint>

namespace kelvane_zoo_state::program_system_sets {

// Per frame, in the update schedule, chained in this order.
enum class FramePhaseSet : std::uint8_t { Input, Intent, Ui, Presentation, Diagnostics };

// The stages of the user interface's per-frame work, chained in this order inside FramePhaseSet::Ui by the
// interface plugin.
enum class UiPipelineSet : std::uint8_t {
    Projection,
    DomainProjection,
    Interaction,
    Routing,
    Commands,
    Behavior,
    Notifications
};

// Per fixed step, in the fixed-step update schedule, chained in this order and run only in a running zoo.
enum class SimulationStepSet : std::uint8_t { Clock, Think, Navigate, Act, Economy, Cleanup };

}  // namespace kelvane_zoo_state::program_system_sets
