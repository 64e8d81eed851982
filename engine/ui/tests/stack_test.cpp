// The stacking order: parents before children, siblings by z-index, roots and globally indexed nodes as separate
// contexts, and the stack index each node carries.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/tests/ui_test_app.hpp"
#include "engine/ui/ui_stack.hpp"

namespace engine {
namespace {

using ui_test::UiTestApp;

struct StackTest : ::testing::Test {
    UiTestApp app;

    Entity node(std::optional<Entity> parent = std::nullopt, std::int32_t z = 0) {
        Entity e = app.world().spawn(Node{}, ZIndex{z});
        if (parent)
            app.world().insert(e, ChildOf(*parent));
        return e;
    }
    const UiStack& stack() { return app.world().resource<UiStack>(); }
};

TEST_F(StackTest, ParentsComeFirstAndSiblingsGoByZIndexThenChildOrder) {
    Entity a = node();
    Entity a1 = node(a, 1);
    Entity a2 = node(a, 0);
    Entity a3 = node(a, -1);
    Entity a4 = node(a, 0);
    Entity a2x = node(a2);
    Entity b = node();
    app.update();
    EXPECT_EQ(stack().nodes, (std::vector<Entity>{a, a3, a2, a2x, a4, a1, b}));
    ASSERT_EQ(stack().partitions.size(), 2u);
    EXPECT_EQ(stack().partitions[0].end, 6u);
    for (std::uint32_t i = 0; i < stack().nodes.size(); ++i)
        EXPECT_EQ(app.world().get<ComputedNode>(stack().nodes[i])->stack_index, i);
}

TEST_F(StackTest, GlobalIndexLiftsASubtreeAndRootsOrderByZIndex) {
    Entity a = node();
    Entity a1 = node(a);
    Entity lifted = node(a);
    Entity lifted_child = node(lifted);
    Entity b = node(std::nullopt, -1);
    app.world().insert(lifted, GlobalZIndex{1});
    app.update();
    EXPECT_EQ(stack().nodes, (std::vector<Entity>{b, a, a1, lifted, lifted_child}));
    ASSERT_EQ(stack().partitions.size(), 3u);
    EXPECT_EQ(stack().partitions[2].begin, 3u);

    // Taking the global index away puts the subtree back under its parent.
    app.world().remove<GlobalZIndex>(lifted);
    app.update();
    EXPECT_EQ(stack().nodes, (std::vector<Entity>{b, a, a1, lifted, lifted_child}));
    EXPECT_EQ(stack().partitions.size(), 2u);
}

TEST_F(StackTest, ReparentingAndDespawningRebuildTheOrder) {
    Entity a = node();
    Entity b = node();
    Entity moved = node(a);
    app.update();
    app.world().insert(moved, ChildOf(b));
    app.update();
    EXPECT_EQ(stack().nodes, (std::vector<Entity>{a, b, moved}));
    EXPECT_EQ(app.world().get<ComputedNode>(moved)->stack_index, 2u);

    despawn_recursive(app.world(), b);
    app.update();
    EXPECT_EQ(stack().nodes, (std::vector<Entity>{a}));
}

}  // namespace
}  // namespace engine
