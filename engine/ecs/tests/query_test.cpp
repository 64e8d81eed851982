// Queries: data terms, archetype filters, lookups of one entity, single(), and archetypes created after the
// query state.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ecs/ecs.hpp"

namespace {

using engine::Entity;
using engine::Has;
using engine::Mut;
using engine::Opt;
using engine::Or;
using engine::Query;
using engine::QuerySingleError;
using engine::Ref;
using engine::With;
using engine::Without;
using engine::World;
using engine::WorldQuery;

struct Pos {
    int x = 0;
};
struct Vel {
    int x = 0;
};
struct Tag {};
struct Other {};

// a: Pos Vel, b: Pos, c: Vel, d: Pos Vel Tag, e: nothing.
class QueryTest : public ::testing::Test {
protected:
    QueryTest() {
        a = w.spawn(Pos{1}, Vel{10});
        b = w.spawn(Pos{2});
        c = w.spawn(Vel{30});
        d = w.spawn(Pos{4}, Vel{40}, Tag{});
        e = w.spawn();
    }

    template <class... Filters>
    std::vector<Entity> matching() {
        WorldQuery<Entity, Filters...> q(w);
        std::vector<Entity> out;
        for (Entity entity : q.get())
            out.push_back(entity);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<Entity> sorted(std::vector<Entity> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    World w;
    Entity a, b, c, d, e;
};

TEST_F(QueryTest, FiltersSelectArchetypes) {
    struct Case {
        const char* name;
        std::function<std::vector<Entity>()> run;
        std::vector<Entity> expected;
    };
    const Case cases[] = {
        {"no filter", [&] { return matching<>(); }, {a, b, c, d, e}},
        {"With<Pos>", [&] { return matching<With<Pos>>(); }, {a, b, d}},
        {"Without<Pos>", [&] { return matching<Without<Pos>>(); }, {c, e}},
        {"With<Pos> Without<Vel>", [&] { return matching<With<Pos>, Without<Vel>>(); }, {b}},
        {"With<Pos> With<Vel> Without<Tag>", [&] { return matching<With<Pos>, With<Vel>, Without<Tag>>(); }, {a}},
        {"Or<With<Tag>, Without<Pos>>", [&] { return matching<Or<With<Tag>, Without<Pos>>>(); }, {c, d, e}},
        {"Or<With<Pos>, With<Vel>>", [&] { return matching<Or<With<Pos>, With<Vel>>>(); }, {a, b, c, d}},
        {"With<Other>", [&] { return matching<With<Other>>(); }, {}},
        {"Without<Other>", [&] { return matching<Without<Other>>(); }, {a, b, c, d, e}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.run(), sorted(k.expected));
    }
}

TEST_F(QueryTest, DataTermsGiveEachMatchingEntitysValues) {
    WorldQuery<Entity, const Pos&, Opt<const Vel&>, Has<Tag>> q(w);
    int rows = 0;
    for (auto [entity, pos, vel, tagged] : q.get()) {
        ++rows;
        EXPECT_EQ(pos.x, w.get<Pos>(entity)->x);
        EXPECT_EQ(vel, w.get<Vel>(entity));
        EXPECT_EQ(tagged, entity == d);
    }
    EXPECT_EQ(rows, 3);
}

TEST_F(QueryTest, MutAndOptMutWriteTheStoredValues) {
    {
        WorldQuery<Mut<Vel>, Ref<Pos>> q(w);
        for (auto [vel, pos] : q.get())
            vel.write().x += pos->x;
    }
    EXPECT_EQ(w.get<Vel>(a)->x, 11);
    EXPECT_EQ(w.get<Vel>(c)->x, 30);
    EXPECT_EQ(w.get<Vel>(d)->x, 44);

    WorldQuery<Entity, const Pos&, Opt<Mut<Vel>>> q(w);
    int empty = 0;
    for (auto [entity, pos, vel] : q.get()) {
        if (!vel) {
            ++empty;
            EXPECT_EQ(entity, b);
            continue;
        }
        vel.write().x = pos.x;
    }
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(w.get<Vel>(a)->x, 1);
    EXPECT_EQ(w.get<Vel>(d)->x, 4);
}

TEST_F(QueryTest, GetLooksUpOneEntity) {
    Entity stale = w.spawn(Pos{9});
    w.despawn(stale);

    WorldQuery<Entity, const Pos&, Without<Tag>> q(w);
    auto query = q.get();
    auto found = query.get(a);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::get<0>(*found), a);
    EXPECT_EQ(std::get<1>(*found).x, 1);

    EXPECT_FALSE(query.get(c).has_value()) << "no Pos";
    EXPECT_FALSE(query.get(d).has_value()) << "filtered out by Without<Tag>";
    EXPECT_FALSE(query.get(stale).has_value()) << "despawned";
    EXPECT_FALSE(query.get(Entity::placeholder()).has_value());
    EXPECT_TRUE(query.contains(b));
    EXPECT_FALSE(query.contains(e));
}

// A query keeps what it fetched for lookups while storage stays put; spawning (columns grow) and moving entities
// between archetypes must not leave it reading old storage.
TEST_F(QueryTest, GetReadsCurrentStorageAfterEntitiesMove) {
    WorldQuery<const Pos&> q(w);
    auto query = q.get();
    EXPECT_EQ(query.get(a)->get().x, 1);
    std::vector<Entity> spawned;
    for (int i = 0; i < 1000; ++i)
        spawned.push_back(w.spawn(Pos{100 + i}, Vel{}));
    EXPECT_EQ(query.get(a)->get().x, 1);
    EXPECT_EQ(query.get(spawned.back())->get().x, 1099);
    w.insert(a, Other{});
    EXPECT_EQ(query.get(spawned.back())->get().x, 1099);
    w.remove<Other>(a);
    EXPECT_EQ(query.get(a)->get().x, 1);
    w.despawn(spawned.front());
    EXPECT_FALSE(query.get(spawned.front()).has_value());
    EXPECT_EQ(query.get(spawned.back())->get().x, 1099);
}

TEST_F(QueryTest, GetAndSingleWorkForASingleReferenceTerm) {
    WorldQuery<const Pos&, With<Tag>> q(w);
    auto query = q.get();
    auto found = query.get(d);
    ASSERT_TRUE(found.has_value());
    const Pos& pos = *found;
    EXPECT_EQ(pos.x, 4);
    EXPECT_FALSE(query.get(a).has_value());

    auto one = query.single();
    ASSERT_TRUE(one.has_value());
    const Pos& only = *one;
    EXPECT_EQ(only.x, 4);
}

TEST_F(QueryTest, SingleNeedsExactlyOneMatch) {
    auto none = WorldQuery<Entity, With<Other>>(w).get().single();
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error(), QuerySingleError::NoEntities);

    auto one = WorldQuery<Entity, With<Tag>>(w).get().single();
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(*one, d);

    auto two = WorldQuery<Entity, With<Pos>, Without<Vel>, Without<Tag>>(w);
    w.spawn(Pos{5});
    auto many = two.get().single();
    ASSERT_FALSE(many.has_value());
    EXPECT_EQ(many.error(), QuerySingleError::MultipleEntities);
}

TEST_F(QueryTest, ArchetypesCreatedAfterTheStateArePickedUp) {
    std::vector<int> seen;
    auto system = engine::into_system([&](Query<const Pos&, With<Other>> q) {
        seen.clear();
        for (const Pos& p : q)
            seen.push_back(p.x);
    });
    system->run(w);
    EXPECT_TRUE(seen.empty());

    w.spawn(Pos{7}, Other{});
    w.spawn(Pos{8}, Other{}, Tag{});
    w.insert(b, Other{});
    system->run(w);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{2, 7, 8}));
}

TEST_F(QueryTest, ForEachAndRangeForGiveTheSameItems) {
    // Spread entities over several archetypes, some emptied again.
    for (int i = 0; i < 20; ++i) {
        Entity x = w.spawn(Pos{100 + i});
        if (i % 2)
            w.insert(x, Vel{i});
        if (i % 3 == 0)
            w.insert(x, Other{});
    }
    Entity lone = w.spawn(Pos{0}, Tag{}, Other{});
    w.despawn(lone);

    WorldQuery<Entity, const Pos&, Has<Vel>> q(w);
    std::vector<std::tuple<Entity, int, bool>> by_range;
    std::vector<std::tuple<Entity, int, bool>> by_each;
    std::vector<std::tuple<Entity, int, bool>> by_each_tuple;
    auto query = q.get();
    for (auto [entity, pos, has] : query)
        by_range.emplace_back(entity, pos.x, has);
    query.for_each([&](Entity entity, const Pos& pos, bool has) { by_each.emplace_back(entity, pos.x, has); });
    query.for_each([&](const auto& item) {
        by_each_tuple.emplace_back(std::get<0>(item), std::get<1>(item).x, std::get<2>(item));
    });
    EXPECT_EQ(by_range.size(), 23u);
    EXPECT_EQ(by_range, by_each);
    EXPECT_EQ(by_range, by_each_tuple);
    EXPECT_EQ(query.count(), 23u);
    EXPECT_FALSE(query.is_empty());
}

TEST_F(QueryTest, ForEachOfVisitsListedMatchesInListOrder) {
    WorldQuery<const Pos&> q(w);
    std::vector<int> xs;
    const Entity list[] = {d, c, a, Entity::placeholder(), b};
    q.get().for_each_of(list, [&](const Pos& p) { xs.push_back(p.x); });
    EXPECT_EQ(xs, (std::vector<int>{4, 1, 2}));
}

}  // namespace
