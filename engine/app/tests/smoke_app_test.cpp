#include <gtest/gtest.h>

#include "engine/app/plugins.hpp"
#include "engine/app/state.hpp"
#include "engine/app/time.hpp"

namespace {
enum class Phase { A, B };
struct Counter { int n = 0; };
}

TEST(SmokeApp, Runs) {
    engine::App app;
    app.add_plugins(engine::MinimalPlugins{});
    app.init_state<Phase>(Phase::A);
    app.init_resource<Counter>();
    app.add_systems(engine::Update, [](engine::ResMut<Counter> c) { c.write().n++; });
    app.add_systems(engine::OnEnter(Phase::A), [](engine::ResMut<Counter> c) { c.write().n += 100; });
    app.update();
    app.update();
    EXPECT_EQ(app.world().resource<Counter>().n, 102);
}
