#include "zoo-state/animal_behavior/behavior_task_failure_transition.hpp"

#include <string>

#include <fmt/format.h>

#include "engine/log/log.hpp"
#include "zoo-state/behavior_task_execution_types/behavior_task_execution_types.hpp"
#include "zoo-state/locomotion/locomotion_types.hpp"

namespace kelvane_zoo_state::animal_behavior {
namespace {
constexpr std::string_view kLogTarget = "kelvane_zoo_state::animal_behavior::behavior_task_failure_transition";
}

void mark_behavior_task_for_failure(engine::Entity actor, engine::Commands& commands, CallSite site) {
    using namespace behavior_task_execution_types;
    if (engine::log::enabled(kLogTarget, engine::log::Level::Debug)) {
        const std::string actor_text = fmt::format("{}", actor);
        const std::string site_text = fmt::format("{}:{}", site.file, site.line);
        engine::log::debug(kLogTarget, "behavior task marked for failure",
                           {{"actor", actor_text}, {"site", site_text}});
    }
    commands.entity(actor).queue([](engine::World& world, engine::Entity e) {
        world.insert(e, PendingBehaviorTaskFailure{});
        world.remove<locomotion::Destination, locomotion::Docking, PendingBehaviorDockingCompletion,
                     PendingBehaviorMoveCompletion, PendingBehaviorAnimationClipCompletion>(e);
    });
}

}  // namespace kelvane_zoo_state::animal_behavior
