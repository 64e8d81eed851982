// Visibility propagation: each entity's own Visibility against the inherited visibility of its parent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/plugins.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/transform/visibility_propagation.hpp"

namespace {

using engine::ChildOf;
using engine::Entity;
using engine::InheritedVisibility;
using engine::Visibility;
using engine::World;

constexpr Visibility kInherited = Visibility::Inherited;
constexpr Visibility kVisible = Visibility::Visible;
constexpr Visibility kHidden = Visibility::Hidden;

struct Marked {
    std::vector<Entity> entities;
};

class VisibilityPropagation : public ::testing::Test {
protected:
    VisibilityPropagation() {
        app.add_plugins(engine::MinimalPlugins{}).add_plugins(engine::TransformPlugin{});
        app.init_resource<Marked>();
        app.add_systems(engine::PostUpdate,
                        engine::system([](engine::Query<Entity, engine::Changed<InheritedVisibility>> changed,
                                          engine::ResMut<Marked> marked) {
                            auto& out = marked.write().entities;
                            out.clear();
                            changed.for_each([&](Entity e) { out.push_back(e); });
                        }).after(engine::VisibilitySystems::Inherited));
    }

    World& world() { return app.world(); }
    bool visible(Entity e) { return world().get<InheritedVisibility>(e)->visible; }
    void set(Entity e, Visibility v) { world().get_mut<Visibility>(e).set(v); }
    const std::vector<Entity>& marked() { return world().resource<Marked>().entities; }

    engine::App app;
};

TEST_F(VisibilityPropagation, OwnValueAgainstTheAncestors) {
    struct Case {
        Visibility root, mid, leaf;
        bool root_visible, mid_visible, leaf_visible;
    };
    const Case cases[] = {
        {kInherited, kInherited, kInherited, true, true, true}, {kHidden, kInherited, kInherited, false, false, false},
        {kHidden, kVisible, kInherited, false, true, true},     {kHidden, kInherited, kVisible, false, false, true},
        {kVisible, kHidden, kInherited, true, false, false},    {kVisible, kHidden, kVisible, true, false, true},
        {kInherited, kInherited, kHidden, true, true, false},   {kHidden, kHidden, kVisible, false, false, true},
        {kVisible, kVisible, kVisible, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "root " << int(c.root) << ", mid " << int(c.mid) << ", leaf "
                                        << int(c.leaf));
        Entity root = world().spawn(c.root);
        Entity mid = world().spawn(c.mid, ChildOf(root));
        Entity leaf = world().spawn(c.leaf, ChildOf(mid));
        app.update();
        EXPECT_EQ(visible(root), c.root_visible);
        EXPECT_EQ(visible(mid), c.mid_visible);
        EXPECT_EQ(visible(leaf), c.leaf_visible);
        engine::despawn_recursive(world(), root);
    }
}

TEST_F(VisibilityPropagation, AnEntityWithAVisibilityGetsAnInheritedVisibilityAtOnce) {
    Entity shown = world().spawn(kInherited);
    Entity hidden = world().spawn(kHidden);
    ASSERT_TRUE(world().has<InheritedVisibility>(shown));
    EXPECT_TRUE(visible(shown));
    EXPECT_FALSE(visible(hidden));
}

TEST_F(VisibilityPropagation, ChangesReachTheSubtreeInTheSameFrame) {
    Entity root = world().spawn(kInherited);
    Entity child = world().spawn(kInherited, ChildOf(root));
    Entity shown_child = world().spawn(kVisible, ChildOf(root));
    Entity grandchild = world().spawn(kInherited, ChildOf(child));
    Entity other = world().spawn(kInherited);
    app.update();

    set(root, kHidden);
    app.update();
    EXPECT_FALSE(visible(child));
    EXPECT_FALSE(visible(grandchild));
    EXPECT_TRUE(visible(shown_child));
    EXPECT_THAT(marked(), testing::UnorderedElementsAre(root, child, grandchild)) << "not the explicit child or others";

    set(root, kInherited);
    app.update();
    EXPECT_TRUE(visible(grandchild));

    set(other, kInherited);
    app.update();
    EXPECT_THAT(marked(), testing::IsEmpty()) << "setting the same value changes nothing";
}

TEST_F(VisibilityPropagation, ReparentingAndDetachingFollowTheNewAncestry) {
    Entity hidden = world().spawn(kHidden);
    Entity shown = world().spawn(kVisible);
    Entity child = world().spawn(kInherited, ChildOf(hidden));
    Entity grandchild = world().spawn(kInherited, ChildOf(child));
    app.update();
    EXPECT_FALSE(visible(grandchild));

    world().insert(child, ChildOf(shown));
    app.update();
    EXPECT_TRUE(visible(grandchild));

    world().insert(child, ChildOf(hidden));
    app.update();
    EXPECT_FALSE(visible(grandchild));

    world().remove<ChildOf>(child);
    app.update();
    EXPECT_TRUE(visible(child)) << "inherited without a parent counts as visible";
    EXPECT_TRUE(visible(grandchild));
}

}  // namespace
