// Component hooks (when and in which order they fire, work they queue) and observers of triggered events.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/ecs/ecs.hpp"

namespace {

using engine::Commands;
using engine::DeferredWorld;
using engine::Entity;
using engine::HookContext;
using engine::On;
using engine::Query;
using engine::ResMut;
using engine::World;

struct HookedA {
    int v = 0;
};
struct HookedB {
    int v = 0;
};
struct Plain {};

// Installs all four hooks on A and B, each logging "<kind> <A|B>=<value seen>".
class Hooks : public ::testing::Test {
protected:
    Hooks() {
        install<HookedA>("A");
        install<HookedB>("B");
    }

    template <class T>
    void install(const char* name) {
        auto logger = [this, name](const char* kind) {
            return [this, name, kind](DeferredWorld& dw, HookContext c) {
                const T* value = dw.get<T>(c.entity);
                log.push_back(fmt::format("{} {}={}", kind, name, value ? value->v : -1));
            };
        };
        w.set_on_add<T>(logger("add"));
        w.set_on_insert<T>(logger("insert"));
        w.set_on_replace<T>(logger("replace"));
        w.set_on_remove<T>(logger("remove"));
    }

    std::vector<std::string> log;
    World w;
};

TEST_F(Hooks, FireInOrderForEachStructuralChange) {
    struct Case {
        const char* name;
        std::function<void(World&, Entity)> act;
        std::vector<std::string> expected;
    };
    // Every case starts from an entity with A=1 and Plain.
    const Case cases[] = {
        {"insert a new component", [](World& w, Entity e) { w.insert(e, HookedB{2}); }, {"add B=2", "insert B=2"}},
        {"insert replaces the value",
         [](World& w, Entity e) { w.insert(e, HookedA{2}); },
         {"replace A=1", "insert A=2"}},
        {"insert replacing one and adding another",
         [](World& w, Entity e) { w.insert(e, HookedA{2}, HookedB{3}); },
         {"replace A=1", "add B=3", "insert A=2", "insert B=3"}},
        {"remove", [](World& w, Entity e) { w.remove<HookedA>(e); }, {"replace A=1", "remove A=1"}},
        {"take", [](World& w, Entity e) { (void)w.take<HookedA>(e); }, {"replace A=1", "remove A=1"}},
        {"remove an absent component", [](World& w, Entity e) { w.remove<HookedB>(e); }, {}},
        {"remove a component without hooks", [](World& w, Entity e) { w.remove<Plain>(e); }, {}},
        {"despawn", [](World& w, Entity e) { w.despawn(e); }, {"replace A=1", "remove A=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity e = w.spawn(HookedA{1}, Plain{});
        log.clear();
        c.act(w, e);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(Hooks, SpawnFiresAddThenInsert) {
    w.spawn(HookedA{1});
    EXPECT_EQ(log, (std::vector<std::string>{"add A=1", "insert A=1"}));
}

TEST_F(Hooks, DespawnFiresReplaceThenRemoveForEveryComponent) {
    Entity e = w.spawn(HookedA{1}, HookedB{2}, Plain{});
    log.clear();
    w.despawn(e);
    ASSERT_EQ(log.size(), 4u);
    auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    for (const char* name : {"A=1", "B=2"}) {
        SCOPED_TRACE(name);
        auto replace = at(fmt::format("replace {}", name));
        auto remove = at(fmt::format("remove {}", name));
        EXPECT_LT(replace, 4);
        EXPECT_LT(remove, 4);
        EXPECT_LT(replace, remove);
    }
}

TEST(HooksDeathTest, InstallingTheSameHookTwiceIsFatal) {
    auto noop = [](DeferredWorld&, HookContext) {};
    EXPECT_DEATH(
        {
            World w;
            w.set_on_add<HookedA>(noop);
            w.set_on_insert<HookedA>(noop);
            w.set_on_add<HookedA>(noop);
        },
        "HookedA.*on-add");
    EXPECT_DEATH(
        {
            World w;
            w.set_on_remove<HookedB>(noop);
            w.set_on_remove<HookedB>(noop);
        },
        "HookedB.*on-remove");
}

TEST(HookQueue, QueuedWorkRunsAfterTheChangeHasFinished) {
    World w;
    std::vector<std::string> seen;
    w.set_on_add<HookedA>([&](DeferredWorld& dw, HookContext c) {
        dw.queue([&seen, e = c.entity](World& world) {
            seen.push_back(world.has<Plain>(e) ? "add: whole insert done" : "add: insert unfinished");
            world.insert(e, HookedB{7});
        });
    });
    w.set_on_remove<HookedA>([&](DeferredWorld& dw, HookContext c) {
        dw.queue([&seen, e = c.entity](World& world) {
            seen.push_back(world.has<HookedA>(e) ? "remove: still there" : "remove: gone");
        });
    });
    w.set_on_add<HookedB>([&](DeferredWorld& dw, HookContext c) {
        // Hooks may write values directly.
        dw.get_mut<HookedB>(c.entity).write().v += 1;
    });

    Entity e = w.spawn(HookedA{1}, Plain{});
    ASSERT_TRUE(w.has<HookedB>(e)) << "queued work has run when spawn returns";
    EXPECT_EQ(w.get<HookedB>(e)->v, 8);
    w.remove<HookedA>(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"add: whole insert done", "remove: gone"}));
}

// Work queued by a hook runs once the change that ran the hook has finished: before work queued earlier that has
// not run yet.
TEST(HookQueue, WorkQueuedByAQueuedChangeRunsBeforeTheRestOfTheQueue) {
    World w;
    std::vector<std::string> order;
    w.set_on_add<HookedA>([&](DeferredWorld& dw, HookContext c) {
        dw.queue([e = c.entity](World& world) { world.insert(e, HookedB{}); });
        dw.queue([&order](World&) { order.push_back("queued second by A"); });
    });
    w.set_on_add<HookedB>(
        [&](DeferredWorld& dw, HookContext) { dw.queue([&order](World&) { order.push_back("queued by B"); }); });
    w.spawn(HookedA{});
    EXPECT_EQ(order, (std::vector<std::string>{"queued by B", "queued second by A"}));
}

TEST(HookQueue, HookWorkQueuedDuringDespawnSeesTheEntityGone) {
    World w;
    std::vector<bool> alive;
    w.set_on_remove<HookedA>([&](DeferredWorld& dw, HookContext c) {
        EXPECT_TRUE(dw.contains(c.entity));
        dw.queue([&alive, e = c.entity](World& world) { alive.push_back(world.contains(e)); });
    });
    Entity e = w.spawn(HookedA{}, HookedB{});
    w.despawn(e);
    EXPECT_EQ(alive, std::vector<bool>{false});
}

// ---- observers -------------------------------------------------------------------------------------------------

struct Ping {
    int v = 0;
};
struct Pong {};
struct Hits {
    int n = 0;
};

// A throwing on_replace hook leaves the old values in place and drops the new ones, single and in a bundle.
TEST(HookQueue, ThrowingReplaceHookDropsTheNewValues) {
    struct Named {
        std::string text;
    };
    struct Other {
        std::string text;
    };
    World w;
    w.set_on_replace<Named>([](DeferredWorld&, HookContext) { throw std::runtime_error("refused"); });
    Entity e = w.spawn(Named{std::string(64, 'a')});
    EXPECT_THROW(w.insert(e, Named{std::string(64, 'b')}), std::runtime_error);
    EXPECT_THROW(w.insert(e, Named{std::string(64, 'c')}, Other{std::string(64, 'd')}), std::runtime_error);
    EXPECT_EQ(w.get<Named>(e)->text, std::string(64, 'a'));
    EXPECT_FALSE(w.has<Other>(e));
}

TEST(Observers, EntityObserversRunBeforeGlobalOnesAndOnlyForTheirEntity) {
    World w;
    std::vector<std::string> order;
    Entity watched = w.spawn();
    Entity other = w.spawn();
    engine::add_observer<Ping>(w, [&](On<Ping> on) { order.push_back(fmt::format("global {}", on->v)); });
    engine::observe<Ping>(w, watched, [&](On<Ping> on) {
        EXPECT_EQ(on.target(), watched);
        order.push_back(fmt::format("watched {}", on.event().v));
    });
    engine::observe<Ping>(w, other, [&](On<Ping> on) { order.push_back(fmt::format("other {}", on->v)); });
    engine::add_observer<Pong>(w, [&](On<Pong>) { order.push_back("pong"); });

    w.trigger_targets(Ping{1}, watched);
    EXPECT_EQ(order, (std::vector<std::string>{"watched 1", "global 1"}));

    order.clear();
    w.trigger(Ping{2});
    EXPECT_EQ(order, (std::vector<std::string>{"global 2"}));

    order.clear();
    Entity nobody = w.spawn();
    w.trigger_targets(Ping{3}, nobody);
    EXPECT_EQ(order, (std::vector<std::string>{"global 3"}));
}

TEST(Observers, SeeTheTargetAndMayChangeTheEvent) {
    World w;
    Entity watched = w.spawn();
    std::vector<Entity> targets;
    engine::observe<Ping>(w, watched, [&](On<Ping> on) {
        targets.push_back(on.target());
        on.event_mut().v = 42;
    });
    engine::add_observer<Ping>(w, [&](On<Ping> on) {
        targets.push_back(on.target());
        EXPECT_EQ(on->v, 42) << "the global observer sees the entity observer's change";
    });
    w.trigger_targets(Ping{1}, watched);
    EXPECT_EQ(targets, (std::vector<Entity>{watched, watched}));
    targets.clear();
    engine::add_observer<Pong>(w, [&](On<Pong> on) { targets.push_back(on.target()); });
    w.trigger(Pong{});
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_TRUE(targets[0].is_placeholder());
}

TEST(Observers, TakeSystemParametersAndTheirCommandsApplyRightAfter) {
    World w;
    w.insert_resource(Hits{});
    w.spawn(HookedA{1});
    w.spawn(HookedA{2});
    Entity spawned;
    engine::add_observer<Ping>(w, [&](On<Ping> on, Query<const HookedA&> q, Commands c, ResMut<Hits> hits) {
        int sum = 0;
        for (const HookedA& a : q)
            sum += a.v;
        hits.write().n += sum * on->v;
        spawned = c.spawn(HookedB{on->v}).id();
    });
    w.trigger(Ping{10});
    EXPECT_EQ(w.get_resource<Hits>()->n, 30);
    ASSERT_TRUE(w.contains(spawned));
    EXPECT_EQ(w.get<HookedB>(spawned)->v, 10);
}

TEST(Observers, ObserverWithAMissingResourceIsSkipped) {
    World w;
    int runs = 0;
    engine::add_observer<Ping>(w, [&](On<Ping>, ResMut<Hits>) { ++runs; });
    w.trigger(Ping{});
    EXPECT_EQ(runs, 0);
    w.insert_resource(Hits{});
    w.trigger(Ping{});
    EXPECT_EQ(runs, 1);
}

TEST(Observers, EntityObserverGoesAwayWithItsEntity) {
    World w;
    int runs = 0;
    Entity watched = w.spawn();
    engine::observe<Ping>(w, watched, [&](On<Ping>) { ++runs; });
    w.trigger_targets(Ping{}, watched);
    EXPECT_EQ(runs, 1);
    w.despawn(watched);
    Entity reused = w.spawn();
    ASSERT_EQ(reused.index, watched.index);
    w.trigger_targets(Ping{}, watched);
    w.trigger_targets(Ping{}, reused);
    EXPECT_EQ(runs, 1);
}

TEST(Observers, RemovedObserverNoLongerRuns) {
    World w;
    int runs = 0;
    engine::ObserverId id = engine::add_observer<Ping>(w, [&](On<Ping>) { ++runs; });
    w.trigger(Ping{});
    w.remove_observer(id);
    w.trigger(Ping{});
    EXPECT_EQ(runs, 1);
}

TEST(Observers, TriggersQueuedByCommandsAndNestedTriggersRun) {
    World w;
    std::vector<std::string> order;
    engine::add_observer<Ping>(w, [&](On<Ping> on, Commands c) {
        order.push_back(fmt::format("ping {}", on->v));
        c.trigger(Pong{});
    });
    engine::add_observer<Pong>(w, [&](On<Pong>) { order.push_back("pong"); });
    auto system = engine::into_system([](Commands c) { c.trigger(Ping{5}); });
    system->run(w);
    EXPECT_TRUE(order.empty());
    system->apply_deferred(w);
    EXPECT_EQ(order, (std::vector<std::string>{"ping 5", "pong"}));
}

TEST(Observers, ObserverMayDespawnItsOwnEntity) {
    World w;
    int runs = 0;
    Entity watched = w.spawn();
    engine::observe<Ping>(w, watched, [&](On<Ping> on, Commands c) {
        ++runs;
        c.entity(on.target()).despawn();
    });
    w.trigger_targets(Ping{}, watched);
    EXPECT_FALSE(w.contains(watched));
    w.trigger_targets(Ping{}, watched);
    EXPECT_EQ(runs, 1);
}

}  // namespace
