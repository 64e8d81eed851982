// The one road by which a behaviour action abandons the task it is carrying out: the actor is marked as failing
// its task, and everything the task set in motion on it (navigation and docking goals, pending completions) is
// withdrawn. The behaviour runtime then carries the failure out.
#pragma once

#include "engine/ecs/commands.hpp"
#include "engine/ecs/entity.hpp"

namespace kelvane_zoo_state::animal_behavior {

// The caller's file and line, taken where the call is written. (std::source_location is missing from the standard
// library that the fuzzing compiler uses here; the builtins exist in both compilers.)
struct CallSite {
    const char* file = __builtin_FILE();
    unsigned line = __builtin_LINE();
};

// Queues, as one command applied after the calling system, the insertion of PendingBehaviorTaskFailure and the
// removal of Destination, Docking and the three pending behaviour completions (those the actor carries). Code
// later in the calling system still sees the components. `site` is the caller's location, for the debug log.
void mark_behavior_task_for_failure(engine::Entity actor, engine::Commands& commands, CallSite site = {});

}  // namespace kelvane_zoo_state::animal_behavior
