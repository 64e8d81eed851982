#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"

namespace {
struct Pos { float x = 0; friend bool operator==(const Pos&, const Pos&) = default; };
struct Vel { float x = 0; };
}

TEST(Smoke, SpawnQuery) {
    engine::World w;
    auto e = w.spawn(Pos{1}, Vel{2});
    w.spawn(Pos{3});
    auto sys = engine::into_system([](engine::Query<engine::Entity, const Pos&, engine::Mut<Vel>> q) {
        for (auto [e, p, v] : q) v.write().x += p.x;
    });
    sys->run(w);
    EXPECT_EQ(w.get<Vel>(e)->x, 3);
}
