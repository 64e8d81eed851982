// Speed and pause requests applied to the control and the engine's virtual clock, with the change announcements.
#include <gtest/gtest.h>

#include "engine/app/time.hpp"
#include "simulation-time/simulation_control_application/simulation_control_application.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "simulation-time/tests/simulation_time_test_world.hpp"
#include "testing/logging/log_capture.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace {

using namespace kelvane_simulation_time::testing;
using kelvane_simulation_time::simulation_control_application::simulation_speed;
using kelvane_simulation_time::simulation_speed_override::SimulationSpeedOverride;
using kelvane_world_state::simulation_time::SetSimulationSpeed;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_world_state::simulation_time::SimulationControlChanged;
using kelvane_world_state::simulation_time::SimulationPauseRequest;

SimulationTimingDefinition halves_ones_threes() {
    SimulationTimingDefinition t = timing(60, 240);
    t.speed_multipliers = {SpeedMultiplier{1, 2}, SpeedMultiplier{1, 1}, SpeedMultiplier{3, 1}};
    return t;
}

// A zoo in game whose control is set directly; the clock itself stays put (the tests pause nothing in the engine).
class ControlApplication : public ::testing::Test {
protected:
    explicit ControlApplication(float speed_override = 1.0f) {
        w.world().insert_resource(SimulationSpeedOverride{speed_override});
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        collect_messages<SimulationControlChanged>(w.app());
        w.app().add_systems(engine::Last,
                            [this](engine::Res<SimulationControl> c) { control_marked.push_back(c.is_changed()); });
        w.set_timing(halves_ones_threes());
        w.add_scenario({StartingZooTimeRecord{id_of(1), 0, 0, {2001, 1, 1}, std::nullopt}});
        w.select_world(id_of(1));
        w.enter(GamePhase::Loading);
        w.enter(GamePhase::InGame);
        changes().clear();
        control_marked.clear();
    }
    SimulationControl& control() { return w.world().resource<SimulationControl>(); }
    engine::Time<engine::Virtual>& virt() { return w.world().resource<engine::Time<engine::Virtual>>(); }
    std::vector<SimulationControlChanged>& changes() { return collected<SimulationControlChanged>(w.world()); }

    SimulationTimeWorld w;
    std::vector<bool> control_marked;
};

TEST(SimulationSpeed, IsTheFractionTimesTheOverrideUnlessTheClockWouldRefuseIt) {
    // The largest frame step of a 60 Hz world.
    const engine::Duration step(33'333'333);
    struct Case {
        SpeedMultiplier speed;
        float override_multiplier;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {{3, 1}, 1.0f, 3.0f},
        {{3, 1}, 2.0f, 6.0f},
        {{1, 2}, 1.0f, 0.5f},
        {{0, 1}, 1.0f, 0.0f},
        {{1, 0}, 1.0f, std::nullopt},
        {{65'535, 1}, 3e38f, std::nullopt},
        // Finite, but a largest step at this speed is beyond the clock's nanosecond range.
        {{1, 1}, 1e12f, std::nullopt},
        {{65'535, 1}, 5e6f, std::nullopt},
        {{1, 1}, 1e11f, 1e11f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simulation_speed(c.speed, c.override_multiplier, step), c.expected)
            << c.speed.numerator << "/" << c.speed.denominator << " x " << c.override_multiplier;
}

TEST_F(ControlApplication, TheChosenSpeedDrivesTheVirtualClock) {
    EXPECT_EQ(virt().relative_speed(), 0.5) << "index 0 from the world's start";
    send(w.world(), SetSimulationSpeed{2});
    w.update();
    EXPECT_EQ(control().speed_index, 2);
    EXPECT_EQ(virt().relative_speed(), 3.0);
    EXPECT_EQ(changes(), (std::vector<SimulationControlChanged>{{false, 2}}));

    send(w.world(), SetSimulationSpeed{3});  // past the table: ignored
    w.update();
    EXPECT_EQ(control().speed_index, 2);
    EXPECT_EQ(changes().size(), 1u);
}

class ControlApplicationWithOverride : public ControlApplication {
protected:
    ControlApplicationWithOverride() : ControlApplication(2.0f) {}
};

TEST_F(ControlApplicationWithOverride, TheOverrideMultipliesEverySpeed) {
    send(w.world(), SetSimulationSpeed{2});
    w.update();
    EXPECT_EQ(virt().relative_speed(), 6.0);
}

TEST_F(ControlApplication, TwoTogglesInOneFrameCancelOutWithoutAnAnnouncement) {
    send(w.world(), SimulationPauseRequest::Toggle);
    send(w.world(), SimulationPauseRequest::Toggle);
    w.update();
    EXPECT_FALSE(control().paused);
    EXPECT_TRUE(changes().empty());
    EXPECT_EQ(control_marked, (std::vector<bool>{true}));
}

TEST_F(ControlApplication, RequestsThatChangeNothingAreNotAnnouncedButMarkTheControl) {
    send(w.world(), SetSimulationSpeed{0});
    w.update();
    send(w.world(), SimulationPauseRequest::Resume);
    w.update();
    w.update();
    EXPECT_TRUE(changes().empty());
    EXPECT_EQ(control_marked, (std::vector<bool>{true, true, false}));
}

TEST_F(ControlApplication, WhileATemporaryPauseHoldsRequestsChangeOnlyTheKeptChoice) {
    w.world().spawn(kelvane_world_state::simulation_time::AuthoredUiTemporarySimulationPause{true});
    w.update();
    ASSERT_EQ(control(), (SimulationControl{true, false, 0}));
    changes().clear();
    send(w.world(), SimulationPauseRequest::Pause);
    w.update();
    EXPECT_EQ(control(), (SimulationControl{true, true, 0}));
    send(w.world(), SimulationPauseRequest::Toggle);
    w.update();
    EXPECT_EQ(control(), (SimulationControl{true, false, 0}));
    EXPECT_TRUE(changes().empty());
}

TEST_F(ControlApplication, APausedVirtualClockIsUnpausedOnTheNextRun) {
    virt().pause();
    w.update();
    EXPECT_FALSE(virt().is_paused());
}

TEST_F(ControlApplication, RequestsWaitWhileNoViewIsLent) {
    w.set_timing(std::nullopt);
    send(w.world(), SimulationPauseRequest::Pause);
    w.update();
    EXPECT_FALSE(control().paused);
    w.set_timing(halves_ones_threes());
    w.update();
    EXPECT_TRUE(control().paused) << "the request was left unread, not dropped";
    EXPECT_EQ(changes(), (std::vector<SimulationControlChanged>{{true, 0}}));
}

TEST_F(ControlApplication, AfterTheSpeedTableShrankPastTheChosenSpeedPauseAndSpeedRequestsStillApply) {
    send(w.world(), SetSimulationSpeed{2});
    w.update();
    ASSERT_EQ(virt().relative_speed(), 3.0);
    SimulationTimingDefinition shorter = halves_ones_threes();
    shorter.speed_multipliers.resize(1);
    w.set_timing(shorter);
    changes().clear();

    send(w.world(), SimulationPauseRequest::Pause);
    w.update();
    EXPECT_TRUE(control().paused) << "the player can still pause";
    EXPECT_EQ(virt().relative_speed(), 3.0) << "the clock keeps its speed while the chosen one is gone";
    send(w.world(), SetSimulationSpeed{0});
    w.update();
    EXPECT_EQ(control().speed_index, 0);
    EXPECT_EQ(virt().relative_speed(), 0.5);
    EXPECT_EQ(changes(), (std::vector<SimulationControlChanged>{{true, 2}, {true, 0}}));
}

TEST_F(ControlApplication, AnUnusableSpeedKeepsThePreviousOneWithAnError) {
    SimulationTimingDefinition broken = halves_ones_threes();
    broken.speed_multipliers[1].denominator = 0;
    w.set_timing(broken);
    kelvane_testing::logging::LogCapture log;
    send(w.world(), SetSimulationSpeed{1});
    w.update(3);
    EXPECT_EQ(control().speed_index, 1);
    EXPECT_EQ(virt().relative_speed(), 0.5);
    EXPECT_EQ(log.count("simulation speed is not usable; keeping the previous speed", "denominator", "0"), 1u);
}

}  // namespace
