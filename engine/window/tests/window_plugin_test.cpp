// The window plugin without a windowing backend: the primary window entity, close requests and the exit
// conditions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "engine/window/window.hpp"
#include "engine/window/window_events.hpp"
#include "engine/window/window_plugin.hpp"
#include "testing/harness/headless_app.hpp"

namespace {

using engine::Entity;
using engine::ExitCondition;
using engine::Window;

struct Closed {
    std::vector<Entity> windows;
};

class Windows : public ::testing::Test {
protected:
    void build(engine::WindowPlugin plugin) {
        app.app().add_plugins(std::move(plugin)).init_resource<Closed>();
        app.app().add_systems(engine::Last,
                              [](engine::MessageReader<engine::WindowClosed> closed, engine::ResMut<Closed> out) {
                                  for (const auto& c : closed.read())
                                      out.write().windows.push_back(c.window);
                              });
    }
    std::vector<Entity> primaries() {
        std::vector<Entity> out;
        engine::WorldQuery<Entity, engine::With<engine::PrimaryWindow>> q(world());
        for (Entity e : q.get())
            out.push_back(e);
        return out;
    }
    engine::World& world() { return app.world(); }
    bool exited() { return app.app().should_exit().has_value(); }

    kelvane_testing::harness::HeadlessApp app;
};

TEST_F(Windows, PrimaryWindowIsSpawnedAsConfigured) {
    engine::WindowPlugin plugin;
    plugin.primary_window = Window{.title = "Kelvane — game files unavailable",
                                   .resolution = engine::WindowResolution(1600, 900),
                                   .present_mode = engine::PresentMode::AutoNoVsync};
    build(std::move(plugin));
    ASSERT_EQ(primaries().size(), 1u);
    const Window* w = world().get<Window>(primaries()[0]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, "Kelvane — game files unavailable");
    EXPECT_EQ(w->resolution.physical_size(), glm::uvec2(1600, 900));
    EXPECT_FLOAT_EQ(w->scale_factor(), 1.0f);
    EXPECT_FALSE(w->resolution.scale_factor_override());
    EXPECT_EQ(w->present_mode, engine::PresentMode::AutoNoVsync);
}

// Without the SDL window plugin nothing opens: the application never starts SDL's video.
TEST_F(Windows, HeadlessRunsNeverStartVideo) {
    build(engine::WindowPlugin{});
    app.update(3);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(primaries().size(), 1u);
}

// Which windows are despawned (primary, secondary) and whether the application then ends, per condition.
TEST_F(Windows, ExitConditionsDecideWhenClosingWindowsEndsTheApplication) {
    struct Case {
        ExitCondition condition;
        bool close_primary, close_secondary;
        bool exits;
    };
    const std::vector<Case> cases = {
        {ExitCondition::OnAllClosed, true, false, false},    {ExitCondition::OnAllClosed, false, true, false},
        {ExitCondition::OnAllClosed, true, true, true},      {ExitCondition::OnPrimaryClosed, false, true, false},
        {ExitCondition::OnPrimaryClosed, true, false, true}, {ExitCondition::DontExit, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "condition " << static_cast<int>(c.condition) << ", primary closed "
                                          << c.close_primary << ", secondary closed " << c.close_secondary);
        kelvane_testing::harness::HeadlessApp run;
        engine::WindowPlugin plugin;
        plugin.exit_condition = c.condition;
        run.app().add_plugins(std::move(plugin));
        engine::WorldQuery<Entity, engine::With<engine::PrimaryWindow>> q(run.world());
        Entity primary = *q.get().single();
        Entity secondary = run.world().spawn(Window{.title = "second"});
        run.update(2);
        ASSERT_FALSE(run.app().should_exit());

        if (c.close_primary)
            run.world().despawn(primary);
        if (c.close_secondary)
            run.world().despawn(secondary);
        run.update();
        EXPECT_EQ(run.app().should_exit().has_value(), c.exits);
        if (c.exits) {
            EXPECT_EQ(*run.app().should_exit(), engine::AppExit::success());
        }
    }
}

TEST_F(Windows, CloseRequestDespawnsTheWindowAndReportsItClosed) {
    build(engine::WindowPlugin{});
    Entity primary = primaries().at(0);
    app.update();
    world().write_message(engine::WindowCloseRequested{primary});
    app.update();
    EXPECT_FALSE(world().contains(primary));
    EXPECT_EQ(world().resource<Closed>().windows, std::vector<Entity>{primary});
    EXPECT_TRUE(exited());

    // A request for a window that is gone, or for an entity that never was one, changes nothing.
    Entity other = world().spawn();
    world().write_message(engine::WindowCloseRequested{primary});
    world().write_message(engine::WindowCloseRequested{other});
    app.update();
    EXPECT_TRUE(world().contains(other));
}

TEST_F(Windows, WithoutCloseWhenRequestedTheProgramDecides) {
    engine::WindowPlugin plugin;
    plugin.close_when_requested = false;
    build(std::move(plugin));
    Entity primary = primaries().at(0);
    world().write_message(engine::WindowCloseRequested{primary});
    app.update(2);
    EXPECT_TRUE(world().contains(primary));
    EXPECT_FALSE(exited());
}

TEST_F(Windows, WithoutAPrimaryWindowAllWindowsAreClosedFromTheStart) {
    engine::WindowPlugin plugin;
    plugin.primary_window = std::nullopt;
    build(std::move(plugin));
    EXPECT_TRUE(primaries().empty());
    app.update();
    EXPECT_TRUE(exited());
}

}  // namespace
