// Change detection: only writes mark a value, and Added/Changed compare with the running system's last run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ecs/ecs.hpp"

namespace {

using engine::Added;
using engine::Changed;
using engine::Entity;
using engine::Mut;
using engine::Or;
using engine::Query;
using engine::Ref;
using engine::Res;
using engine::ResMut;
using engine::System;
using engine::World;

struct Pos {
    int x = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};
struct Vel {
    int x = 0;
};

void run(World& w, System& s) {
    s.run(w);
    s.apply_deferred(w);
}

struct WriteCase {
    const char* name;
    void (*access)(Mut<Pos>&);
    bool marks_changed;
};
// Pos{1} is the stored value in every case.
const WriteCase kWriteCases[] = {
    {"read through get", [](Mut<Pos>& m) { EXPECT_EQ(m.get().x, 1); }, false},
    {"read through arrow", [](Mut<Pos>& m) { EXPECT_EQ(m->x, 1); }, false},
    {"read through star", [](Mut<Pos>& m) { EXPECT_EQ((*m).x, 1); }, false},
    {"write", [](Mut<Pos>& m) { m.write().x = 2; }, true},
    {"write of the same value", [](Mut<Pos>& m) { m.write().x = 1; }, true},
    {"set", [](Mut<Pos>& m) { m.set(Pos{2}); }, true},
    {"set_if_neq with an equal value", [](Mut<Pos>& m) { EXPECT_FALSE(m.set_if_neq(Pos{1})); }, false},
    {"set_if_neq with a different value", [](Mut<Pos>& m) { EXPECT_TRUE(m.set_if_neq(Pos{2})); }, true},
    {"bypass_change_detection", [](Mut<Pos>& m) { m.bypass_change_detection().x = 2; }, false},
    {"set_changed", [](Mut<Pos>& m) { m.set_changed(); }, true},
};

TEST(ChangeDetection, OnlyTheWritePathMarksAComponentChanged) {
    for (const auto& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        World w;
        Entity e = w.spawn(Pos{1});
        w.spawn(Pos{1});  // never accessed, never changed after the first run
        std::vector<Entity> changed;
        auto watcher = engine::into_system([&](Query<Entity, Changed<Pos>> q) {
            changed.clear();
            for (Entity x : q)
                changed.push_back(x);
        });
        auto access = engine::into_system([&](Query<Entity, Mut<Pos>> q) {
            for (auto [x, pos] : q)
                if (x == e)
                    c.access(pos);
        });
        run(w, *watcher);
        EXPECT_EQ(changed.size(), 2u) << "a first run sees every value as changed";
        run(w, *access);
        run(w, *watcher);
        EXPECT_EQ(changed, c.marks_changed ? std::vector<Entity>{e} : std::vector<Entity>{});
    }
}

TEST(ChangeDetection, OnlyTheWritePathMarksAResourceChanged) {
    for (const auto& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        World w;
        w.insert_resource(Pos{1});
        std::vector<bool> seen;
        auto watcher = engine::into_system([&](Res<Pos> r) { seen.push_back(r.is_changed()); });
        auto access = engine::into_system([&](ResMut<Pos> r) { c.access(r); });
        run(w, *watcher);
        run(w, *access);
        run(w, *watcher);
        run(w, *watcher);
        EXPECT_EQ(seen, (std::vector<bool>{true, c.marks_changed, false}));
    }
}

TEST(ChangeDetection, ASystemSeesOthersWritesSinceItsLastRunButNotItsOwn) {
    World w;
    Entity e = w.spawn(Pos{0});
    std::vector<std::size_t> seen;
    auto self_writer = engine::into_system([&](Query<Entity, Changed<Pos>> changed, Query<Mut<Pos>> q) {
        seen.push_back(changed.count());
        for (Mut<Pos> p : q)
            p.write().x += 1;
    });
    auto other_writer = engine::into_system([](Query<Mut<Pos>> q) {
        for (Mut<Pos> p : q)
            p.write().x += 10;
    });

    run(w, *self_writer);  // first run: everything counts as changed
    run(w, *self_writer);  // its own write of the previous run is not seen
    run(w, *other_writer);
    run(w, *self_writer);  // sees the other system's write
    run(w, *self_writer);
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 0, 1, 0}));
    EXPECT_EQ(w.get<Pos>(e)->x, 14);
}

TEST(ChangeDetection, AFirstRunSeesEveryExistingValueAsAdded) {
    World w;
    for (int i = 0; i < 3; ++i)
        w.spawn(Pos{i});
    std::vector<std::size_t> counts;
    auto added = [&](Query<Entity, Added<Pos>> q) { counts.push_back(q.count()); };
    auto first = engine::into_system(added);
    run(w, *first);
    run(w, *first);
    w.spawn(Pos{3});
    Entity late = w.spawn(Vel{});
    w.insert(late, Pos{4});  // added by moving into a new archetype
    run(w, *first);
    auto second = engine::into_system(added);
    run(w, *second);
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 0, 2, 5}));
}

TEST(ChangeDetection, ReplacingAComponentChangesButDoesNotAddIt) {
    World w;
    Entity e = w.spawn(Pos{1});
    std::vector<std::pair<bool, bool>> seen;
    auto watcher = engine::into_system([&](Query<Ref<Pos>> q) {
        for (Ref<Pos> p : q)
            seen.emplace_back(p.is_added(), p.is_changed());
    });
    run(w, *watcher);
    w.insert(e, Pos{2});
    run(w, *watcher);
    run(w, *watcher);
    w.insert(e, Vel{});  // moving archetypes keeps the ticks
    run(w, *watcher);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}, {false, false}, {false, false}}));
}

TEST(ChangeDetection, OrOfTickFiltersKeepsARowWhenEitherHolds) {
    World w;
    Entity only_pos = w.spawn(Pos{});
    Entity only_vel = w.spawn(Vel{});
    Entity both = w.spawn(Pos{}, Vel{});
    std::vector<Entity> seen;
    auto watcher = engine::into_system([&](Query<Entity, Or<Changed<Pos>, Added<Vel>>> q) {
        seen.clear();
        for (Entity e : q)
            seen.push_back(e);
        std::sort(seen.begin(), seen.end());
    });
    run(w, *watcher);
    EXPECT_EQ(seen, (std::vector<Entity>{only_pos, only_vel, both}));
    run(w, *watcher);
    EXPECT_TRUE(seen.empty());

    w.get_mut<Pos>(both).write();
    run(w, *watcher);
    EXPECT_EQ(seen, std::vector<Entity>{both});

    w.get_mut<Vel>(only_vel).write();  // changed, not added
    Entity fresh = w.spawn(Vel{});
    run(w, *watcher);
    EXPECT_EQ(seen, std::vector<Entity>{fresh});
}

TEST(ChangeDetection, QueryGetHonoursTickFilters) {
    World w;
    Entity a = w.spawn(Pos{});
    Entity b = w.spawn(Pos{});
    std::vector<bool> found;
    auto watcher = engine::into_system([&](Query<Entity, Changed<Pos>> q) {
        found = {q.get(a).has_value(), q.get(b).has_value()};
    });
    run(w, *watcher);
    EXPECT_EQ(found, (std::vector<bool>{true, true}));
    w.get_mut<Pos>(b).write();
    run(w, *watcher);
    EXPECT_EQ(found, (std::vector<bool>{false, true}));
}

TEST(ChangeDetection, WorldQueryMarkSeenLimitsLaterViews) {
    World w;
    w.spawn(Pos{});
    engine::WorldQuery<Entity, Changed<Pos>> q(w);
    EXPECT_EQ(q.get().count(), 1u);
    q.mark_seen();
    EXPECT_EQ(q.get().count(), 0u);
    w.spawn(Pos{});
    EXPECT_EQ(q.get().count(), 1u);
}

}  // namespace
