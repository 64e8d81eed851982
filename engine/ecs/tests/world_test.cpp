// Entities, component storage and resources of the world: stale ids, reserved ids, values that survive archetype
// moves and column growth, and values destroyed exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/ecs/ecs.hpp"

namespace {

using engine::Entity;
using engine::World;

struct Pos {
    int x = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};
struct Vel {
    int x = 0;
};
struct Marker {};

// Every live instance is registered by address, so a value destroyed twice, a destruction of memory that never
// held a value, or a relocation by raw byte copy shows up as an unknown address.
struct Tracked {
    static std::set<const Tracked*>& live() {
        static std::set<const Tracked*> addresses;
        return addresses;
    }
    static int& bad_destructions() {
        static int count = 0;
        return count;
    }

    int value = 0;
    explicit Tracked(int v) : value(v) { live().insert(this); }
    Tracked(const Tracked& other) : value(other.value) { live().insert(this); }
    Tracked(Tracked&& other) noexcept : value(other.value) { live().insert(this); }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() {
        if (live().erase(this) == 0)
            ++bad_destructions();
    }
};

// ---- entities ------------------------------------------------------------------------------------------------

TEST(Entities, DespawnedIdStaysStaleAfterItsSlotIsReused) {
    World w;
    Entity old = w.spawn(Pos{1});
    ASSERT_TRUE(w.despawn(old));
    Entity fresh = w.spawn(Pos{2});
    ASSERT_EQ(fresh.index, old.index) << "the freed slot should be reused for the test to mean anything";
    EXPECT_NE(fresh, old);

    EXPECT_FALSE(w.contains(old));
    EXPECT_EQ(w.get<Pos>(old), nullptr);
    EXPECT_FALSE(w.has<Pos>(old));
    EXPECT_FALSE(w.insert(old, Vel{1}));
    EXPECT_FALSE(w.remove<Pos>(old));
    EXPECT_FALSE(w.take<Pos>(old).has_value());
    EXPECT_FALSE(w.despawn(old));

    ASSERT_TRUE(w.contains(fresh));
    EXPECT_EQ(w.get<Pos>(fresh)->x, 2);
    EXPECT_FALSE(w.has<Vel>(fresh));
}

TEST(Entities, ReservedIdBecomesLiveWithoutComponentsAtFlush) {
    World w;
    Entity live = w.spawn(Pos{1});
    Entity reserved = w.reserve_entity();
    EXPECT_NE(reserved, live);
    EXPECT_FALSE(reserved.is_placeholder());
    EXPECT_FALSE(w.contains(reserved));

    w.flush();
    EXPECT_TRUE(w.contains(reserved));
    EXPECT_TRUE(w.components_of(reserved).empty());
    EXPECT_TRUE(w.insert(reserved, Vel{3}));
    EXPECT_EQ(w.get<Vel>(reserved)->x, 3);
}

// A structural change on a reserved id makes the reserved ids live first, as spawning and despawning do.
TEST(Entities, AReservedIdAcceptsAStructuralChangeBeforeAnyFlush) {
    World w;
    Entity inserted = w.reserve_entity();
    Entity removed = w.reserve_entity();
    EXPECT_TRUE(w.insert(inserted, Vel{3}));
    EXPECT_EQ(w.get<Vel>(inserted)->x, 3);
    EXPECT_TRUE(w.contains(removed));
    EXPECT_TRUE(w.remove<Vel>(removed));
}

TEST(Entities, ReservedIdsAreDistinctFromReusedSlots) {
    World w;
    Entity a = w.spawn();
    w.despawn(a);
    Entity r1 = w.reserve_entity();
    Entity r2 = w.reserve_entity();
    Entity b = w.spawn();
    std::set<Entity> ids{a, r1, r2, b};
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_TRUE(w.contains(r1));  // spawning flushes the reservations made before it
    EXPECT_TRUE(w.contains(r2));
    EXPECT_FALSE(w.contains(a));
}

// ---- component values ----------------------------------------------------------------------------------------

struct MoveOnly {
    std::unique_ptr<int> v;
    static MoveOnly make(int i) { return MoveOnly{std::make_unique<int>(i)}; }
    int value() const { return *v; }
    bool intact() const { return v != nullptr; }
};

struct Text {
    std::string s;
    static Text make(int i) { return Text{fmt::format("a text long enough to live on the heap, number {}", i)}; }
    int value() const { return std::stoi(s.substr(s.rfind(' ') + 1)); }
    bool intact() const { return s.starts_with("a text long enough"); }
};

// Holds a pointer to itself that only its move constructor keeps right.
struct SelfRef {
    int v = 0;
    const SelfRef* self = nullptr;
    explicit SelfRef(int i) : v(i), self(this) {}
    SelfRef(SelfRef&& other) noexcept : v(other.v), self(this) {}
    SelfRef& operator=(SelfRef&& other) noexcept {
        v = other.v;
        return *this;
    }
    static SelfRef make(int i) { return SelfRef(i); }
    int value() const { return v; }
    bool intact() const { return self == this; }
};

// Trivially copyable, so it takes the raw-copy path, and over-aligned.
struct alignas(64) Aligned {
    int v = 0;
    static Aligned make(int i) { return Aligned{i}; }
    int value() const { return v; }
    bool intact() const { return reinterpret_cast<std::uintptr_t>(this) % 64 == 0; }
};

template <class T>
class ComponentValues : public ::testing::Test {};
using ValueTypes = ::testing::Types<MoveOnly, Text, SelfRef, Aligned>;
TYPED_TEST_SUITE(ComponentValues, ValueTypes);

TYPED_TEST(ComponentValues, SurviveArchetypeMovesColumnGrowthAndSwapRemoval) {
    using T = TypeParam;
    World w;
    std::vector<Entity> es;
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        es.push_back(w.spawn(T::make(i)));
        expected.push_back(i);
    }
    for (int i = 0; i < 200; i += 2)
        w.insert(es[i], Marker{});
    for (int i = 0; i < 200; i += 4)
        w.remove<Marker>(es[i]);
    for (int i = 0; i < 200; i += 7)
        w.insert(es[i], Vel{i});
    for (int i = 0; i < 200; i += 3)
        w.despawn(es[i]);
    for (int i = 1; i < 200; i += 5) {
        if (!w.contains(es[i]))
            continue;
        w.insert(es[i], T::make(1000 + i));
        expected[i] = 1000 + i;
    }

    for (int i = 0; i < 200; ++i) {
        if (i % 3 == 0) {
            EXPECT_FALSE(w.contains(es[i]));
            continue;
        }
        const T* value = w.get<T>(es[i]);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_TRUE(value->intact()) << i;
        EXPECT_EQ(value->value(), expected[i]) << i;
        EXPECT_EQ(w.has<Marker>(es[i]), i % 2 == 0 && i % 4 != 0) << i;
    }

    std::optional<T> taken = w.take<T>(es[1]);
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->intact());
    EXPECT_EQ(taken->value(), 1001);
    EXPECT_FALSE(w.has<T>(es[1]));
    EXPECT_FALSE(w.take<T>(es[1]).has_value());
}

TEST(ComponentLifetime, EveryValueIsDestroyedExactlyOnce) {
    ASSERT_TRUE(Tracked::live().empty());
    Tracked::bad_destructions() = 0;
    {
        World w;
        std::vector<Entity> es;
        for (int i = 0; i < 50; ++i)
            es.push_back(w.spawn(Tracked(i)));
        EXPECT_EQ(Tracked::live().size(), 50u);

        for (int i = 0; i < 50; i += 2)
            w.insert(es[i], Marker{}, Vel{i});
        w.insert(es[1], Tracked(101));                       // replace
        w.insert(es[3], Tracked(102), Pos{}, Tracked(103));  // the later duplicate wins
        EXPECT_EQ(Tracked::live().size(), 50u);
        EXPECT_EQ(w.get<Tracked>(es[1])->value, 101);
        EXPECT_EQ(w.get<Tracked>(es[3])->value, 103);
        Entity twice = w.spawn(Tracked(104), Tracked(105));
        EXPECT_EQ(w.get<Tracked>(twice)->value, 105);
        w.despawn(twice);

        w.remove<Tracked>(es[5]);
        w.remove<Tracked, Marker>(es[6]);
        EXPECT_EQ(Tracked::live().size(), 48u);
        {
            std::optional<Tracked> taken = w.take<Tracked>(es[7]);
            ASSERT_TRUE(taken.has_value());
            EXPECT_EQ(taken->value, 7);
            EXPECT_EQ(Tracked::live().size(), 48u);
        }
        EXPECT_EQ(Tracked::live().size(), 47u);

        for (int i = 10; i < 20; ++i)
            w.despawn(es[i]);
        EXPECT_EQ(Tracked::live().size(), 37u);

        w.insert_resource(Tracked(500));
        w.insert_resource(Tracked(501));
        EXPECT_EQ(w.get_resource<Tracked>()->value, 501);
        EXPECT_EQ(Tracked::live().size(), 38u);
    }
    EXPECT_TRUE(Tracked::live().empty());
    EXPECT_EQ(Tracked::bad_destructions(), 0);
}

// A structural change on one entity moves another into its row; every other entity must still find its values.
struct MiddleCase {
    const char* name;
    void (*change)(World&, Entity);
};

TEST(ComponentStorage, ChangingAnEntityInTheMiddleKeepsTheOthersLocations) {
    const MiddleCase cases[] = {
        {"despawn", [](World& w, Entity e) { w.despawn(e); }},
        {"remove a component", [](World& w, Entity e) { w.remove<Vel>(e); }},
        {"add a component", [](World& w, Entity e) { w.insert(e, Marker{}); }},
        {"take a component", [](World& w, Entity e) { (void)w.take<Pos>(e); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        std::vector<Entity> es;
        for (int i = 0; i < 6; ++i)
            es.push_back(w.spawn(Pos{i}, Vel{10 * i}));
        c.change(w, es[1]);
        c.change(w, es[3]);
        for (int i : {0, 2, 4, 5}) {
            ASSERT_NE(w.get<Pos>(es[i]), nullptr) << i;
            EXPECT_EQ(w.get<Pos>(es[i])->x, i);
            EXPECT_EQ(w.get<Vel>(es[i])->x, 10 * i);
        }
        c.change(w, es[5]);  // the last row
        EXPECT_EQ(w.get<Pos>(es[4])->x, 4);
        EXPECT_EQ(w.get<Vel>(es[0])->x, 0);
    }
}

TEST(ComponentStorage, InsertReplacesAndRemoveIgnoresAbsentComponents) {
    World w;
    Entity e = w.spawn(Pos{1});
    EXPECT_TRUE(w.insert(e, Pos{2}));
    EXPECT_EQ(w.get<Pos>(e)->x, 2);
    EXPECT_EQ(w.components_of(e).size(), 1u);

    EXPECT_TRUE(w.remove<Vel>(e));
    EXPECT_EQ(w.get<Pos>(e)->x, 2);
    EXPECT_FALSE(w.take<Vel>(e).has_value());

    EXPECT_TRUE(w.remove<Pos>(e));
    EXPECT_FALSE(w.has<Pos>(e));
    EXPECT_TRUE(w.contains(e));
}

TEST(ComponentStorage, ManyTypesOnOneEntity) {
    World w;
    Entity e = w.spawn(Pos{1}, Vel{2}, Marker{}, Text::make(3), MoveOnly::make(4));
    EXPECT_EQ(w.components_of(e).size(), 5u);
    w.remove<Vel, Marker>(e);
    EXPECT_EQ(w.components_of(e).size(), 3u);
    EXPECT_EQ(w.get<Text>(e)->value(), 3);
    EXPECT_EQ(w.get<MoveOnly>(e)->value(), 4);
}

// ---- resources -----------------------------------------------------------------------------------------------

struct Config {
    int level = 7;
};
struct Derived {
    int level = 0;
    static Derived from_world(World& w) { return Derived{w.resource<Config>().level * 2}; }
};

TEST(Resources, InsertInitAndRemove) {
    World w;
    EXPECT_FALSE(w.contains_resource<Config>());
    EXPECT_EQ(w.get_resource<Config>(), nullptr);

    EXPECT_EQ(w.init_resource<Config>().level, 7);
    w.resource<Config>().level = 3;
    EXPECT_EQ(w.init_resource<Config>().level, 3) << "init keeps an existing value";
    EXPECT_EQ(w.init_resource<Derived>().level, 6) << "from_world builds from the world";

    w.insert_resource(Config{9});
    EXPECT_EQ(w.get_resource<Config>()->level, 9);

    EXPECT_TRUE(w.remove_resource<Config>());
    EXPECT_FALSE(w.remove_resource<Config>());
    EXPECT_FALSE(w.contains_resource<Config>());
    EXPECT_FALSE(static_cast<bool>(w.resource_mut<Config>()));
}

TEST(ResourcesDeathTest, MissingResourceStopsWithItsName) {
    EXPECT_DEATH(
        {
            World w;
            w.resource<Config>();
        },
        "Config");
}

}  // namespace
