// Commands: deferred structural changes with ids handed out at once; commands on missing entities are dropped
// with a warning and the rest of the queue still applies.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/log/log.hpp"

namespace {

using engine::ChildOf;
using engine::Children;
using engine::Commands;
using engine::Entity;
using engine::System;
using engine::World;

constexpr std::string_view kDropped = "command dropped because its entity does not exist";

struct Pos {
    int x = 0;
};
struct Vel {
    int x = 0;
};
struct Owned {
    std::unique_ptr<int> v;
};
struct Score {
    int points = 0;
};
struct Note {
    std::string text;
};

// A system that runs `f(commands)` once per run.
std::unique_ptr<System> commands_system(std::function<void(Commands&)> f) {
    return engine::into_system([f = std::move(f)](Commands c) { f(c); });
}

TEST(Commands, SpawnHandsOutTheIdAtOnceAndCreatesTheEntityWhenApplied) {
    World w;
    Entity spawned;
    Entity empty;
    auto system = commands_system([&](Commands& c) {
        spawned = c.spawn(Pos{1}, Owned{std::make_unique<int>(5)}).id();
        empty = c.spawn_empty().id();
    });
    EXPECT_TRUE(system->run(w));
    EXPECT_FALSE(spawned.is_placeholder());
    EXPECT_NE(spawned, empty);
    EXPECT_FALSE(w.contains(spawned));
    EXPECT_TRUE(system->has_deferred());

    system->apply_deferred(w);
    ASSERT_TRUE(w.contains(spawned));
    EXPECT_EQ(w.get<Pos>(spawned)->x, 1);
    EXPECT_EQ(*w.get<Owned>(spawned)->v, 5);
    EXPECT_TRUE(w.contains(empty));
    EXPECT_TRUE(w.components_of(empty).empty());
    EXPECT_FALSE(system->has_deferred());
}

TEST(Commands, InsertRemoveAndDespawnApplyInQueueOrder) {
    World w;
    Entity a = w.spawn(Pos{1});
    Entity b = w.spawn(Pos{2}, Vel{2});
    Entity c = w.spawn(Pos{3});
    auto system = commands_system([&](Commands& cmd) {
        cmd.entity(a).insert(Pos{10}, Vel{10});  // replaces Pos, adds Vel
        cmd.entity(b).remove<Vel>().insert(Vel{20}).remove<Pos>();
        cmd.entity(c).despawn();
    });
    system->run(w);
    EXPECT_EQ(w.get<Pos>(a)->x, 1) << "nothing applies before apply_deferred";
    system->apply_deferred(w);
    EXPECT_EQ(w.get<Pos>(a)->x, 10);
    EXPECT_EQ(w.get<Vel>(a)->x, 10);
    EXPECT_FALSE(w.has<Pos>(b));
    EXPECT_EQ(w.get<Vel>(b)->x, 20);
    EXPECT_FALSE(w.contains(c));
}

TEST(Commands, DespawnRecursiveRemovesTheSubtree) {
    World w;
    Entity root = w.spawn();
    Entity child = w.spawn(ChildOf(root));
    Entity grandchild = w.spawn(ChildOf(child));
    Entity sibling = w.spawn(ChildOf(root));
    auto system = commands_system([&](Commands& c) { c.entity(child).despawn_recursive(); });
    system->run(w);
    system->apply_deferred(w);
    EXPECT_FALSE(w.contains(child));
    EXPECT_FALSE(w.contains(grandchild));
    EXPECT_TRUE(w.contains(sibling));
    ASSERT_NE(w.get<Children>(root), nullptr);
    EXPECT_EQ(w.get<Children>(root)->entities, std::vector<Entity>{sibling});
}

TEST(Commands, ReservedIdCanBeReferencedBeforeItIsSpawned) {
    World w;
    Entity parent;
    Entity child;
    auto system = commands_system([&](Commands& c) {
        parent = c.reserve_entity();
        child = c.spawn(ChildOf(parent)).id();
        c.entity(parent).insert(Pos{7});
    });
    system->run(w);
    EXPECT_FALSE(w.contains(parent));
    system->apply_deferred(w);
    ASSERT_TRUE(w.contains(parent));
    EXPECT_EQ(w.get<Pos>(parent)->x, 7);
    ASSERT_NE(w.get<Children>(parent), nullptr);
    EXPECT_EQ(w.get<Children>(parent)->entities, std::vector<Entity>{child});
}

TEST(Commands, CommandOnAMissingEntityIsDroppedWithAWarningAndTheRestApplies) {
    struct Case {
        const char* name;
        const char* command;
        std::function<void(Commands&, Entity)> queue;
    };
    const Case cases[] = {
        {"insert", "insert", [](Commands& c, Entity e) { c.entity(e).insert(Pos{1}); }},
        {"remove", "remove", [](Commands& c, Entity e) { c.entity(e).remove<Pos>(); }},
        {"despawn", "despawn", [](Commands& c, Entity e) { c.entity(e).despawn(); }},
        {"despawn_recursive", "despawn_recursive", [](Commands& c, Entity e) { c.entity(e).despawn_recursive(); }},
        {"queue", "queue", [](Commands& c, Entity e) { c.entity(e).queue([](World&, Entity) { FAIL(); }); }},
    };
    for (const auto& k : cases) {
        for (bool despawned_by_earlier_command : {false, true}) {
            SCOPED_TRACE(::testing::Message() << k.name << (despawned_by_earlier_command ? " after despawn" : ""));
            World w;
            Entity gone = w.spawn(Pos{0});
            if (!despawned_by_earlier_command)
                w.despawn(gone);
            Entity kept = w.spawn();
            Entity before;
            Entity after;
            auto system = commands_system([&](Commands& c) {
                before = c.spawn(Vel{1}).id();
                if (despawned_by_earlier_command)
                    c.entity(gone).despawn();
                k.queue(c, gone);
                c.entity(kept).insert(Vel{2});
                after = c.spawn(Vel{3}).id();
            });
            engine::log::CaptureSink sink;
            system->run(w);
            system->apply_deferred(w);

            auto warnings = sink.find(kDropped);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].level, engine::log::Level::Warn);
            ASSERT_NE(warnings[0].field("command"), nullptr);
            EXPECT_EQ(*warnings[0].field("command"), k.command);
            EXPECT_FALSE(w.contains(gone));
            EXPECT_EQ(w.get<Vel>(before)->x, 1);
            EXPECT_EQ(w.get<Vel>(kept)->x, 2);
            EXPECT_EQ(w.get<Vel>(after)->x, 3);
        }
    }
}

TEST(Commands, ResourceCommandsApplyWhenTheQueueIsApplied) {
    World w;
    w.insert_resource(Note{"old"});
    auto system = commands_system([](Commands& c) {
        c.insert_resource(Score{3});
        c.init_resource<Vel>();
        c.remove_resource<Note>();
    });
    system->run(w);
    EXPECT_FALSE(w.contains_resource<Score>());
    EXPECT_TRUE(w.contains_resource<Note>());
    system->apply_deferred(w);
    EXPECT_EQ(w.get_resource<Score>()->points, 3);
    EXPECT_TRUE(w.contains_resource<Vel>());
    EXPECT_FALSE(w.contains_resource<Note>());
}

TEST(Commands, QueuedWorldWorkRunsInOrderWithTheOtherCommands) {
    World w;
    std::vector<std::string> order;
    Entity e;
    auto system = commands_system([&](Commands& c) {
        e = c.spawn(Pos{1}).id();
        c.queue([&](World& world) { order.push_back(world.contains(e) ? "spawned" : "missing"); });
        c.entity(e).queue(
            [&](World& world, Entity self) { order.push_back(fmt::format("{}", world.get<Pos>(self)->x)); });
    });
    system->run(w);
    system->apply_deferred(w);
    EXPECT_EQ(order, (std::vector<std::string>{"spawned", "1"}));
}

// Commands are stored in place in blocks that are kept for reuse: commands spanning several blocks, some applying
// what they queued while they run (as a change ending does), keep their order, depth first; commands that never
// run (a cleared, moved-from or destroyed queue) are destroyed exactly once.
TEST(Commands, QueueKeepsOrderAcrossBlocksAndDestroysWhatNeverRan) {
    World w;
    engine::CommandQueue queue;
    std::vector<int> order;
    std::vector<int> expected;
    constexpr int kCommands = 3000;
    for (int round = 0; round < 2; ++round) {
        order.clear();
        expected.clear();
        for (int i = 0; i < kCommands; ++i) {
            std::array<int, 8> payload{};
            payload[0] = i;
            queue.push([&order, &queue, payload](World& world) {
                order.push_back(payload[0]);
                if (payload[0] % 1000 == 0) {
                    queue.push([&order, n = payload[0]](World&) { order.push_back(-n - 1); });
                    queue.apply(world);
                }
            });
            expected.push_back(i);
            if (i % 1000 == 0)
                expected.push_back(-i - 1);
        }
        queue.apply(w);
        EXPECT_EQ(order, expected) << "round " << round;
        EXPECT_TRUE(queue.empty());
    }

    auto counted = std::make_shared<int>(0);
    {
        engine::CommandQueue dropped;
        dropped.push([counted](World&) {});
        dropped.push([counted](World&) {});
        EXPECT_EQ(counted.use_count(), 3);
        dropped.clear();
        EXPECT_EQ(counted.use_count(), 1);
        dropped.push([counted](World&) {});
        engine::CommandQueue moved(std::move(dropped));
        engine::CommandQueue appended;
        appended.append(moved);
        EXPECT_TRUE(moved.empty());
        EXPECT_EQ(appended.size(), 1u);
        EXPECT_EQ(counted.use_count(), 2);
    }
    EXPECT_EQ(counted.use_count(), 1);
}

// A command that throws ends the apply: it and every command taken with it that did not run are destroyed once,
// work queued before the throw stays queued, and the queue (with a command larger than a block) is usable after.
TEST(Commands, ThrowingCommandDestroysWhatDidNotRunOnce) {
    World w;
    engine::CommandQueue queue;
    auto token = std::make_shared<int>(0);
    std::vector<int> ran;
    std::array<char, 20000> big{};
    for (int round = 0; round < 3; ++round) {
        ran.clear();
        queue.push([token, &ran](World&) { ran.push_back(1); });
        queue.push([token, &ran, &queue](World& world) {
            ran.push_back(2);
            queue.push([token, &ran](World&) { ran.push_back(20); });
            queue.push([token, &ran](World&) {
                ran.push_back(21);
                throw std::runtime_error("refused");
            });
            queue.push([token, &ran](World&) { ran.push_back(22); });
            queue.apply(world);
        });
        queue.push([token, &ran, big](World&) { ran.push_back(3 + big[0]); });
        EXPECT_THROW(queue.apply(w), std::runtime_error);
        EXPECT_EQ(ran, (std::vector<int>{1, 2, 20, 21}));
        EXPECT_EQ(token.use_count(), 1);
        EXPECT_TRUE(queue.empty());
        queue.push([token, &ran, big](World&) { ran.push_back(4 + big[0]); });
        queue.push([token, &ran](World&) { ran.push_back(5); });
        queue.apply(w);
        EXPECT_EQ(ran, (std::vector<int>{1, 2, 20, 21, 4, 5})) << "round " << round;
        EXPECT_EQ(token.use_count(), 1);
    }
}

TEST(Commands, EachRunAppliesOnlyItsOwnQueue) {
    World w;
    int runs = 0;
    auto system = commands_system([&](Commands& c) {
        ++runs;
        c.spawn(Score{runs});
    });
    system->run(w);
    system->apply_deferred(w);
    system->apply_deferred(w);
    system->run(w);
    system->apply_deferred(w);
    EXPECT_EQ(engine::WorldQuery<const Score&>(w).get().count(), 2u);
}

}  // namespace
