// The one road by which a behaviour action abandons the task it is carrying out: the actor is marked as failing
// its task, and everything the task set in motion on it (navigation and docking goals, pending completions) is
// withdrawn. The behaviour runtime then carries the failure out.
#pragma once

#include <source_location>

#include "engine/ecs/commands.hpp"
#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::animal_behavior {

// Queues, as one command applied after the calling system, the insertion of PendingBehaviorTaskFailure and the
// removal of Destination, Docking and the three pending behaviour completions (those the actor carries). Code
// later in the calling system still sees the components. `site` is the caller's location, for the debug log.
void mark_behavior_task_for_failure(engine::Entity actor, engine::Commands& commands,
                                    std::source_location site = std::source_location::current());

}  // namespace kelvane_zoo_state::animal_behavior
