#include "zoo-state/animal_behavior/behavior_task_failure_transition.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "testing/harness/headless_app.hpp"
#include "testing/logging/log_capture.hpp"
#include "zoo-state/behavior_task_execution_types/behavior_task_execution_types.hpp"
#include "zoo-state/locomotion/locomotion_types.hpp"

namespace kelvane_zoo_state::animal_behavior {
namespace {

using namespace behavior_task_execution_types;
using locomotion::Destination;
using locomotion::Docking;

// A component of the actor that the failure must leave alone.
struct Keepsake {
    int value = 0;
};

// Which of the components an entity carries, in a fixed order, for one comparison per case.
struct Carried {
    bool destination = false, docking = false, docking_completion = false, move_completion = false,
         clip_completion = false, failure = false, keepsake = false;
    friend bool operator==(const Carried&, const Carried&) = default;
};

Carried carried(const engine::World& world, engine::Entity e) {
    return Carried{world.get<Destination>(e) != nullptr,
                   world.get<Docking>(e) != nullptr,
                   world.get<PendingBehaviorDockingCompletion>(e) != nullptr,
                   world.get<PendingBehaviorMoveCompletion>(e) != nullptr,
                   world.get<PendingBehaviorAnimationClipCompletion>(e) != nullptr,
                   world.get<PendingBehaviorTaskFailure>(e) != nullptr,
                   world.get<Keepsake>(e) != nullptr};
}

struct FailingActor {
    engine::Entity actor;
    // What the failing system itself still saw after the call, and what the next system of the chain saw.
    bool seen_by_caller_after_call = false;
    std::vector<Carried> seen_by_next_system;
};

int g_call_line = 0;

void fail_the_task(engine::ResMut<FailingActor> failing, engine::Commands commands,
                   engine::Query<engine::Entity, engine::Has<Destination>> agents) {
    g_call_line = __LINE__ + 1;
    mark_behavior_task_for_failure(failing->actor, commands);
    for (auto [entity, has_destination] : agents)
        if (entity == failing->actor && has_destination)
            failing.write().seen_by_caller_after_call = true;
}

class BehaviorTaskFailureTransition : public ::testing::Test {
protected:
    BehaviorTaskFailureTransition() {
        h.app().init_resource<FailingActor>();
        h.app().add_systems(engine::Update,
                            engine::systems(fail_the_task, [](engine::World& world) {
                                FailingActor& failing = world.resource<FailingActor>();
                                if (world.contains(failing.actor))
                                    failing.seen_by_next_system.push_back(carried(world, failing.actor));
                            }).chain());
    }

    FailingActor& failing() { return h.world().resource<FailingActor>(); }

    kelvane_testing::harness::HeadlessApp h;
};

TEST_F(BehaviorTaskFailureTransition, WithdrawsTheTaskInOneStepAppliedAfterTheCaller) {
    struct Case {
        std::string name;
        Carried before;
    };
    const std::vector<Case> cases{
        {"all five", {true, true, true, true, true, false, true}},
        {"only a destination", {true, false, false, false, false, false, true}},
        {"none of the five", {false, false, false, false, false, false, true}},
        {"already failing", {true, false, false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        kelvane_testing::logging::LogCapture log(engine::log::Level::Info);
        engine::World& world = h.world();
        const engine::Entity actor = world.spawn();
        if (c.before.destination)
            world.insert(actor, Destination{7, {1.0f, 0.0f, 2.0f}, 0.5f});
        if (c.before.docking)
            world.insert(actor, Docking{actor, 7, {1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, 0.5f});
        if (c.before.docking_completion)
            world.insert(actor, PendingBehaviorDockingCompletion{});
        if (c.before.move_completion)
            world.insert(actor, PendingBehaviorMoveCompletion{});
        if (c.before.clip_completion)
            world.insert(actor, PendingBehaviorAnimationClipCompletion{});
        if (c.before.failure)
            world.insert(actor, PendingBehaviorTaskFailure{});
        if (c.before.keepsake)
            world.insert(actor, Keepsake{3});
        failing() = FailingActor{actor, false, {}};

        h.update();

        EXPECT_EQ(failing().seen_by_caller_after_call, c.before.destination) << c.name;
        const Carried after{false, false, false, false, false, true, c.before.keepsake};
        EXPECT_EQ(failing().seen_by_next_system, std::vector<Carried>{after}) << c.name;
        if (c.before.keepsake) {
            EXPECT_EQ(world.get<Keepsake>(actor)->value, 3) << c.name;
        }
        EXPECT_EQ(log.count_at(engine::log::Level::Warn), 0u) << c.name;
        EXPECT_EQ(log.count("behavior task marked for failure"), 0u) << c.name << ": debug logging is off";
        world.despawn(actor);
    }
}

TEST_F(BehaviorTaskFailureTransition, LogsTheActorAndTheCallersSiteAtDebugLevel) {
    kelvane_testing::logging::LogCapture log(engine::log::Level::Debug);
    const engine::Entity actor = h.world().spawn();
    h.world().insert(actor, Destination{});
    failing() = FailingActor{actor, false, {}};
    h.update();

    const std::string site = fmt::format("{}:{}", __FILE__, g_call_line);
    const auto events = log.events();
    std::vector<engine::log::Event> marked;
    for (const engine::log::Event& e : events)
        if (e.message == "behavior task marked for failure")
            marked.push_back(e);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].level, engine::log::Level::Debug);
    EXPECT_EQ(marked[0].target, "kelvane_zoo_state::animal_behavior::behavior_task_failure_transition");
    EXPECT_EQ(log.count("behavior task marked for failure", "actor", fmt::format("{}", actor)), 1u);
    const std::string* logged_site = marked[0].field("site");
    ASSERT_NE(logged_site, nullptr);
    EXPECT_EQ(*logged_site, site);
}

TEST_F(BehaviorTaskFailureTransition, AGoneActorIsReportedByTheCommandQueueAndNothingElseChanges) {
    kelvane_testing::logging::LogCapture log(engine::log::Level::Info);
    const engine::Entity bystander = h.world().spawn();
    h.world().insert(bystander, Destination{}, PendingBehaviorMoveCompletion{});
    const engine::Entity actor = h.world().spawn();
    h.world().despawn(actor);
    failing() = FailingActor{actor, false, {}};
    h.update();

    EXPECT_EQ(log.count("command dropped because its entity does not exist"), 1u);
    EXPECT_EQ(carried(h.world(), bystander), (Carried{true, false, false, true, false, false, false}));
}

}  // namespace
}  // namespace kelvane_zoo_state::animal_behavior
