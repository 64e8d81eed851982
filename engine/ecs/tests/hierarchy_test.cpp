// Relationships: ChildOf/Children kept in step by hooks, recursive despawn, and a relationship pair of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/log/log.hpp"

namespace {

using engine::ChildOf;
using engine::Children;
using engine::Entity;
using engine::World;

constexpr std::string_view kTargetMissing = "relationship removed because its target does not exist";

struct Pos {
    int x = 0;
};

// The children of `parent`, empty when it has no Children component.
std::vector<Entity> children_of(const World& w, Entity parent) {
    const Children* c = w.get<Children>(parent);
    return c ? c->entities : std::vector<Entity>{};
}

class Hierarchy : public ::testing::Test {
protected:
    engine::log::CaptureSink sink;
    World w;
};

TEST_F(Hierarchy, ChildrenFollowChildOfInAttachOrder) {
    Entity parent = w.spawn();
    Entity a = w.spawn(ChildOf(parent));
    Entity b = w.spawn(Pos{}, ChildOf(parent));
    Entity c = w.spawn();
    w.insert(c, ChildOf(parent));
    EXPECT_EQ(children_of(w, parent), (std::vector<Entity>{a, b, c}));
    EXPECT_EQ(w.get<ChildOf>(b)->parent, parent);
    EXPECT_TRUE(sink.events().empty());
}

// A parent that has children gains a new one at once, so a later hook of the same insert sees it listed.
struct SeesItsParent {
    static inline std::vector<bool> listed;
    static void on_insert(engine::DeferredWorld& w, engine::HookContext c) {
        Entity parent = w.get<ChildOf>(c.entity)->parent;
        const Children* children = w.get<Children>(parent);
        listed.push_back(children && std::find(children->begin(), children->end(), c.entity) != children->end());
    }
};

TEST_F(Hierarchy, LaterHooksOfTheSameInsertSeeTheChildInItsParentsList) {
    SeesItsParent::listed.clear();
    Entity parent = w.spawn();
    Entity first = w.spawn(ChildOf(parent));
    Entity second = w.spawn(ChildOf(parent), SeesItsParent{});
    EXPECT_EQ(SeesItsParent::listed, std::vector<bool>{true});
    EXPECT_EQ(children_of(w, parent), (std::vector<Entity>{first, second}));
}

TEST_F(Hierarchy, ReparentingMovesTheChildBetweenLists) {
    Entity p1 = w.spawn();
    Entity p2 = w.spawn();
    Entity a = w.spawn(ChildOf(p1));
    Entity b = w.spawn(ChildOf(p1));
    Entity c = w.spawn(ChildOf(p2));

    w.insert(a, ChildOf(p2));
    EXPECT_EQ(children_of(w, p1), std::vector<Entity>{b});
    EXPECT_EQ(children_of(w, p2), (std::vector<Entity>{c, a}));

    w.insert(b, ChildOf(p2));
    EXPECT_FALSE(w.has<Children>(p1)) << "an emptied Children is removed";
    EXPECT_EQ(children_of(w, p2), (std::vector<Entity>{c, a, b}));
    EXPECT_TRUE(sink.events().empty());
}

TEST_F(Hierarchy, RemovingChildOfOrDespawningAChildKeepsTheOthersInOrder) {
    struct Case {
        const char* name;
        void (*detach)(World&, Entity);
    };
    const Case cases[] = {
        {"remove ChildOf", [](World& w, Entity e) { w.remove<ChildOf>(e); }},
        {"despawn", [](World& w, Entity e) { w.despawn(e); }},
        {"despawn_recursive", [](World& w, Entity e) { engine::despawn_recursive(w, e); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Entity parent = w.spawn();
        std::vector<Entity> kids;
        for (int i = 0; i < 4; ++i)
            kids.push_back(w.spawn(ChildOf(parent)));
        c.detach(w, kids[1]);
        EXPECT_EQ(children_of(w, parent), (std::vector<Entity>{kids[0], kids[2], kids[3]}));
        c.detach(w, kids[3]);
        c.detach(w, kids[0]);
        EXPECT_EQ(children_of(w, parent), std::vector<Entity>{kids[2]});
        c.detach(w, kids[2]);
        EXPECT_FALSE(w.has<Children>(parent));
        EXPECT_TRUE(w.contains(parent));
    }
    EXPECT_TRUE(sink.events().empty());
}

TEST_F(Hierarchy, DespawningAParentOrphansItsChildrenQuietly) {
    Entity parent = w.spawn(ChildOf(w.spawn()));
    Entity a = w.spawn(ChildOf(parent));
    Entity b = w.spawn(ChildOf(parent), Pos{2});
    w.despawn(parent);
    EXPECT_TRUE(w.contains(a));
    EXPECT_TRUE(w.contains(b));
    EXPECT_FALSE(w.has<ChildOf>(a));
    EXPECT_FALSE(w.has<ChildOf>(b));
    EXPECT_EQ(w.get<Pos>(b)->x, 2);
    EXPECT_TRUE(sink.events().empty()) << "orphaning is not a fault";
}

TEST_F(Hierarchy, DespawningAMiddleEntityDetachesItFromBothSides) {
    Entity top = w.spawn();
    Entity before = w.spawn(ChildOf(top));
    Entity middle = w.spawn(ChildOf(top));
    Entity after = w.spawn(ChildOf(top));
    Entity bottom = w.spawn(ChildOf(middle));
    w.despawn(middle);
    EXPECT_EQ(children_of(w, top), (std::vector<Entity>{before, after}));
    EXPECT_TRUE(w.contains(bottom));
    EXPECT_FALSE(w.has<ChildOf>(bottom));
    EXPECT_TRUE(sink.events().empty());
}

TEST_F(Hierarchy, DespawnRecursiveRemovesTheSubtreeAndKeepsTheRestConsistent) {
    // root: a, b, c; a: a1, a2; a1: a1x; b: b1.
    Entity root = w.spawn();
    Entity a = w.spawn(ChildOf(root));
    Entity b = w.spawn(ChildOf(root));
    Entity c = w.spawn(ChildOf(root));
    Entity a1 = w.spawn(ChildOf(a));
    Entity a2 = w.spawn(ChildOf(a));
    Entity a1x = w.spawn(ChildOf(a1));
    Entity b1 = w.spawn(ChildOf(b));

    EXPECT_TRUE(engine::despawn_recursive(w, a));
    for (Entity gone : {a, a1, a2, a1x})
        EXPECT_FALSE(w.contains(gone));
    EXPECT_EQ(children_of(w, root), (std::vector<Entity>{b, c}));
    EXPECT_EQ(children_of(w, b), std::vector<Entity>{b1});
    EXPECT_EQ(w.get<ChildOf>(b1)->parent, b);

    EXPECT_TRUE(engine::despawn_recursive(w, root));
    EXPECT_EQ(w.entity_count(), 0u);
    EXPECT_FALSE(engine::despawn_recursive(w, root));
    EXPECT_TRUE(sink.events().empty());
}

TEST_F(Hierarchy, ChildOfAMissingEntityIsRemovedWithAWarning) {
    Entity gone = w.spawn();
    w.despawn(gone);
    struct Case {
        const char* name;
        Entity parent;
    };
    Entity self = w.spawn(Pos{});
    const Case cases[] = {{"despawned parent", gone}, {"placeholder", Entity::placeholder()}, {"itself", self}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sink.clear();
        Entity child = k.parent == self ? self : w.spawn(Pos{});
        w.insert(child, ChildOf(k.parent));
        EXPECT_FALSE(w.has<ChildOf>(child));
        EXPECT_TRUE(w.has<Pos>(child));
        EXPECT_EQ(sink.find(kTargetMissing).size(), 1u);
        EXPECT_FALSE(w.has<Children>(self));
    }
}

TEST_F(Hierarchy, DespawnRecursiveStopsAtACycle) {
    Entity a = w.spawn();
    Entity b = w.spawn(ChildOf(a));
    w.insert(a, ChildOf(b));
    ASSERT_EQ(children_of(w, a), std::vector<Entity>{b});
    ASSERT_EQ(children_of(w, b), std::vector<Entity>{a});
    EXPECT_TRUE(engine::despawn_recursive(w, a));
    EXPECT_FALSE(w.contains(a));
    EXPECT_FALSE(w.contains(b));
}

// ---- a relationship of our own ---------------------------------------------------------------------------------

struct Followers;
struct Follows : engine::RelationshipHooks<Follows> {
    using Target = Followers;
    Entity leader;
    explicit Follows(Entity l) : leader(l) {}
    Entity target() const { return leader; }
};
struct Followers : engine::RelationshipTargetHooks<Followers> {
    using Relationship = Follows;
    std::vector<Entity> entities;
};

std::vector<Entity> followers_of(const World& w, Entity leader) {
    const Followers* f = w.get<Followers>(leader);
    return f ? f->entities : std::vector<Entity>{};
}

TEST_F(Hierarchy, CustomRelationshipKeepsItsTargetListInStep) {
    Entity leader = w.spawn();
    Entity other = w.spawn();
    Entity x = w.spawn(Follows(leader));
    Entity y = w.spawn(Follows(leader));
    Entity z = w.spawn(Follows(leader));
    EXPECT_EQ(followers_of(w, leader), (std::vector<Entity>{x, y, z}));

    w.insert(y, Follows(other));
    EXPECT_EQ(followers_of(w, leader), (std::vector<Entity>{x, z}));
    EXPECT_EQ(followers_of(w, other), std::vector<Entity>{y});

    w.despawn(x);
    EXPECT_EQ(followers_of(w, leader), std::vector<Entity>{z});
    w.remove<Follows>(z);
    EXPECT_FALSE(w.has<Followers>(leader));

    w.despawn(other);
    EXPECT_FALSE(w.has<Follows>(y));
    EXPECT_TRUE(w.contains(y));

    // Independent of ChildOf: one entity may be in both.
    Entity parent = w.spawn();
    Entity both = w.spawn(ChildOf(parent), Follows(leader));
    EXPECT_EQ(children_of(w, parent), std::vector<Entity>{both});
    EXPECT_EQ(followers_of(w, leader), std::vector<Entity>{both});
    EXPECT_FALSE(w.has<Children>(leader));
    EXPECT_TRUE(sink.events().empty());

    w.insert(both, Follows(both));
    EXPECT_FALSE(w.has<Follows>(both));
    EXPECT_FALSE(w.has<Followers>(leader));
    EXPECT_EQ(sink.find(kTargetMissing).size(), 1u);
}

}  // namespace
