// The Pause game action, panels that hold the simulation paused while shown, and the paused indicators.
#include <gtest/gtest.h>

#include "engine/ecs/hierarchy.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/ui/node.hpp"
#include "interface-state/input/input_types.hpp"
#include "interface-state/ui/authored_ui_node_projection_components.hpp"
#include "interface-state/ui/ui_document_lifecycle_contracts.hpp"
#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"
#include "simulation-time/simulation_time_plugin.hpp"
#include "simulation-time/tests/simulation_time_test_world.hpp"
#include "world-state/simulation_time/simulation_control_types.hpp"

namespace {

using namespace kelvane_simulation_time::testing;
using kelvane_interface_state::input::ActionRequest;
using kelvane_interface_state::input::GameAction;
using kelvane_interface_state::input::KeyboardMouseDevice;
using kelvane_interface_state::ui::UiAuthoredLayoutDisplay;
using kelvane_interface_state::ui::UiRoleRequest;
using kelvane_interface_state::ui::UiRoleRequests;
using kelvane_world_state::simulation_time::AuthoredUiTemporarySimulationPause;
using kelvane_world_state::simulation_time::SimulationControl;
using kelvane_world_state::simulation_time::SimulationControlChanged;
using kelvane_world_state::simulation_time::SimulationPauseRequest;
using kelvane_world_state::simulation_time::UiSimulationPausedVisibility;

const ActionRequest kPause{KeyboardMouseDevice{}, GameAction::Pause};

class PauseInputs : public ::testing::Test {
protected:
    PauseInputs() {
        w.world().insert_resource(kelvane_simulation_time::simulation_speed_override::SimulationSpeedOverride{});
        w.app().init_resource<UiRoleRequests>();
        w.app().add_plugins(kelvane_simulation_time::SimulationTimePlugin{});
        collect_messages<SimulationControlChanged>(w.app());
        collect_messages<SimulationPauseRequest>(w.app());
        w.set_timing(timing(60, 240));
        w.add_scenario({StartingZooTimeRecord{id_of(1), 0, 0, {2001, 1, 1}, std::nullopt}});
    }
    void start_zoo() {
        w.select_world(id_of(1));
        w.enter(GamePhase::Loading);
        w.enter(GamePhase::InGame);
        changes().clear();
        pause_requests().clear();
    }
    SimulationControl& control() { return w.world().resource<SimulationControl>(); }
    std::vector<SimulationControlChanged>& changes() { return collected<SimulationControlChanged>(w.world()); }
    std::vector<SimulationPauseRequest>& pause_requests() { return collected<SimulationPauseRequest>(w.world()); }
    void press_pause() { send(w.world(), kPause); }

    SimulationTimeWorld w;
};

TEST_F(PauseInputs, EachPauseActionTogglesOnce) {
    start_zoo();
    press_pause();
    press_pause();
    send(w.world(), ActionRequest{KeyboardMouseDevice{}, GameAction::Cancel});
    w.update();
    EXPECT_EQ(pause_requests(),
              (std::vector<SimulationPauseRequest>{SimulationPauseRequest::Toggle, SimulationPauseRequest::Toggle}));
    EXPECT_FALSE(control().paused) << "two toggles cancel out";

    press_pause();
    w.update();
    EXPECT_TRUE(control().paused);
    EXPECT_EQ(changes(), (std::vector<SimulationControlChanged>{{true, 0}}));
}

TEST_F(PauseInputs, BeforeTheClockExistsPauseActionsAreLeftUnread) {
    press_pause();
    w.update();
    EXPECT_TRUE(pause_requests().empty());
}

TEST_F(PauseInputs, APausingPanelHoldsThePauseAndGivesThePlayersChoiceBackWhenItHides) {
    start_zoo();
    const engine::Entity panel = w.world().spawn(AuthoredUiTemporarySimulationPause{true}, engine::Visibility::Hidden);
    w.update();
    EXPECT_EQ(control(), (SimulationControl{false, std::nullopt, 0})) << "a hidden panel holds nothing";

    w.world().insert(panel, engine::Visibility::Inherited);
    w.update();
    EXPECT_EQ(control(), (SimulationControl{true, false, 0}));
    EXPECT_EQ(changes(), (std::vector<SimulationControlChanged>{{true, 0}}));

    press_pause();
    press_pause();
    w.update();
    EXPECT_EQ(control(), (SimulationControl{true, false, 0})) << "nothing visible changes while held";
    EXPECT_EQ(changes().size(), 1u);

    w.world().insert(panel, engine::Visibility::Hidden);
    w.update();
    EXPECT_EQ(control(), (SimulationControl{false, std::nullopt, 0}));
    EXPECT_EQ(changes(), (std::vector<SimulationControlChanged>{{true, 0}, {false, 0}}));
}

TEST_F(PauseInputs, APlayerPauseSurvivesAPausingPanelWithoutAnnouncements) {
    start_zoo();
    press_pause();
    w.update();
    changes().clear();
    const engine::Entity panel = w.world().spawn(AuthoredUiTemporarySimulationPause{true});
    w.update();
    EXPECT_EQ(control(), (SimulationControl{true, true, 0}));
    w.world().despawn(panel);
    w.update();
    EXPECT_EQ(control(), (SimulationControl{true, std::nullopt, 0}));
    EXPECT_TRUE(changes().empty());
}

TEST_F(PauseInputs, WhatHoldsThePause) {
    start_zoo();
    const engine::Entity parent = w.world().spawn(engine::Visibility::Hidden);
    const engine::Entity middle = w.world().spawn(engine::ChildOf(parent));  // no visibility of its own
    const engine::Entity inside_hidden_parent = w.world().spawn(AuthoredUiTemporarySimulationPause{true},
                                                                engine::Visibility::Inherited, engine::ChildOf(middle));
    w.world().spawn(AuthoredUiTemporarySimulationPause{false});
    w.update();
    EXPECT_FALSE(control().paused) << "a node inside a hidden ancestor, or one authored false, holds nothing";

    w.world().insert(parent, engine::Visibility::Inherited);
    w.update();
    EXPECT_TRUE(control().paused) << "un-hiding the ancestor holds it from that frame on";
    w.world().despawn(inside_hidden_parent);
    w.update();
    EXPECT_FALSE(control().paused);

    // Role requests: flag 1 on a shown entity holds; a despawned entity or another flag does not.
    const engine::Entity owner = w.world().spawn(engine::Visibility::Inherited);
    const engine::Entity gone = w.world().spawn(engine::Visibility::Inherited);
    w.world().despawn(gone);
    auto& roles = w.world().resource<UiRoleRequests>().entries;
    roles = {UiRoleRequest{gone, 11, 1}, UiRoleRequest{owner, 11, 0}};
    w.update();
    EXPECT_FALSE(control().paused);
    roles.push_back(UiRoleRequest{owner, 0, 1});
    w.update();
    EXPECT_TRUE(control().paused);
}

TEST_F(PauseInputs, AParentLinkLoopEndsTheWalkInsteadOfHangingTheFrame) {
    start_zoo();
    // A panel whose ancestors lead back to itself: shown unless something on the loop is hidden.
    const engine::Entity panel = w.world().spawn(AuthoredUiTemporarySimulationPause{true});
    const engine::Entity outer = w.world().spawn(engine::ChildOf(panel));
    const engine::Entity middle = w.world().spawn(engine::ChildOf(outer), engine::Visibility::Inherited);
    w.world().insert(panel, engine::ChildOf(middle));
    w.update();
    EXPECT_TRUE(control().paused);

    w.world().insert(outer, engine::Visibility::Hidden);
    w.update();
    EXPECT_FALSE(control().paused);
}

TEST_F(PauseInputs, PausedIndicatorsShowWithTheirAuthoredLayoutOnlyWhilePaused) {
    start_zoo();
    engine::Node grid;
    grid.display = engine::Display::Grid;
    const engine::Entity indicator =
        w.world().spawn(UiSimulationPausedVisibility{}, grid, engine::Visibility::Inherited,
                        UiAuthoredLayoutDisplay{engine::Display::Grid});
    std::vector<bool> node_changed;
    w.app().add_systems(engine::Last, [&node_changed](engine::Query<engine::Ref<engine::Node>> nodes) {
        for (const auto& node : nodes)
            node_changed.push_back(node.is_changed());
    });
    w.update();
    EXPECT_EQ(w.world().get<engine::Node>(indicator)->display, engine::Display::None);
    EXPECT_EQ(*w.world().get<engine::Visibility>(indicator), engine::Visibility::Hidden);

    press_pause();
    w.update();
    EXPECT_EQ(w.world().get<engine::Node>(indicator)->display, engine::Display::Grid);
    EXPECT_EQ(*w.world().get<engine::Visibility>(indicator), engine::Visibility::Inherited);
    w.update();
    EXPECT_EQ(node_changed, (std::vector<bool>{true, true, false})) << "an unchanged node is not marked";

    // A temporary pause that begins in a frame shows in that frame.
    press_pause();
    w.update();
    w.world().spawn(AuthoredUiTemporarySimulationPause{true});
    w.update();
    EXPECT_EQ(w.world().get<engine::Node>(indicator)->display, engine::Display::Grid);
}

}  // namespace
