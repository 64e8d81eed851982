// The store of one asset type and its handles: ids by slot and generation or by UUID, the events each change
// queues, and what happens when the last strong handle goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "asset_test_support.hpp"
#include "engine/asset/assets.hpp"

namespace {

using asset_test::AssetApp;
using asset_test::Text;
using engine::AssetEvent;
using engine::AssetEventKind;
using engine::AssetId;
using engine::Assets;
using engine::Handle;

class AssetStore : public ::testing::Test {
protected:
    std::shared_ptr<engine::AssetHandleProvider> provider =
        std::make_shared<engine::AssetHandleProvider>(engine::type_id<Text>(), "Text");
    Assets<Text> assets{provider};

    std::vector<AssetEventKind> kinds() {
        std::vector<AssetEventKind> out;
        for (const AssetEvent<Text>& e : assets.take_events())
            out.push_back(e.kind);
        return out;
    }
};

TEST_F(AssetStore, AddGetWriteRemoveQueueTheirEvents) {
    Handle<Text> a = assets.add(Text{"a", {}});
    EXPECT_TRUE(a.is_strong());
    EXPECT_EQ(a.path(), nullptr);
    ASSERT_NE(assets.get(a.id()), nullptr);
    EXPECT_EQ(assets.get(a.id())->content, "a");
    EXPECT_EQ(assets.get(a), assets.get(a.id()));
    assets.get_mut(a.id())->content = "b";
    EXPECT_EQ(assets.get(a.id())->content, "b");
    EXPECT_TRUE(assets.insert(a.id(), Text{"c", {}}));
    EXPECT_EQ(assets.remove(a.id())->content, "c");
    EXPECT_EQ(assets.remove(a.id()), std::nullopt);
    EXPECT_EQ(assets.get_mut(a.id()), nullptr);
    EXPECT_EQ(kinds(), (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::Modified,
                                                    AssetEventKind::Modified, AssetEventKind::Removed}));
    EXPECT_TRUE(assets.empty());
}

TEST_F(AssetStore, UuidIdsHoldConstantAssets) {
    static const Handle<Text> kBuiltIn = Handle<Text>::weak(AssetId<Text>::uuid(0x1234, 0x5678));
    EXPECT_TRUE(kBuiltIn.is_weak());
    EXPECT_EQ(assets.get(kBuiltIn), nullptr);
    EXPECT_TRUE(assets.insert(kBuiltIn.id(), Text{"built in", {}}));
    EXPECT_EQ(assets.get(kBuiltIn)->content, "built in");
    EXPECT_EQ(assets.get(AssetId<Text>::uuid(0x1234, 0x5679)), nullptr);
    EXPECT_EQ(assets.size(), 1u);
    EXPECT_EQ(engine::to_string(kBuiltIn.id().untyped()), "00000000000012340000000000005678");
}

TEST_F(AssetStore, IteratesSlotsInOrderThenUuids) {
    Handle<Text> first = assets.add(Text{"1", {}});
    assets.insert(AssetId<Text>::uuid(0, 2), Text{"u2", {}});
    assets.insert(AssetId<Text>::uuid(0, 1), Text{"u1", {}});
    Handle<Text> second = assets.add(Text{"2", {}});
    std::string order;
    assets.for_each([&](AssetId<Text>, const Text& t) { order += t.content + " "; });
    EXPECT_EQ(order, "1 2 u1 u2 ");
    EXPECT_EQ(assets.ids().front(), first.id());
}

TEST_F(AssetStore, RefusesIdsItNeverHandedOut) {
    EXPECT_FALSE(assets.insert(AssetId<Text>(engine::AssetIndex{4'000'000'000u, 0}), Text{}));
    EXPECT_FALSE(assets.insert(AssetId<Text>(), Text{}));
    EXPECT_EQ(assets.size(), 0u);
}

TEST_F(AssetStore, ReusedSlotHasTheNextGeneration) {
    AssetId<Text> old_id;
    {
        Handle<Text> h = assets.add(Text{"old", {}});
        old_id = h.id();
    }
    ASSERT_EQ(provider->take_dropped(), std::vector<engine::UntypedAssetId>{old_id.untyped()});
    assets.remove_dropped(old_id);
    // A second report of the same drop changes nothing.
    assets.remove_dropped(old_id);
    Handle<Text> fresh = assets.add(Text{"new", {}});
    EXPECT_EQ(fresh.id().index()->index, old_id.index()->index);
    EXPECT_EQ(fresh.id().index()->generation, old_id.index()->generation + 1);
    EXPECT_EQ(assets.get(old_id), nullptr);
    EXPECT_FALSE(assets.insert(old_id, Text{"stale", {}}));
    EXPECT_EQ(assets.get(fresh)->content, "new");
    EXPECT_EQ(kinds(), (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::Unused,
                                                    AssetEventKind::Removed, AssetEventKind::Added}));
}

TEST_F(AssetStore, OneDropWhenTheLastCopyGoesOnAnyThread) {
    Handle<Text> h = assets.add(Text{});
    Handle<Text> weak = h.clone_weak();
    std::vector<Handle<Text>> copies(8, h);
    engine::UntypedHandle untyped = h.untyped();
    h = Handle<Text>();
    std::thread([moved = std::move(copies)]() mutable { moved.clear(); }).join();
    EXPECT_TRUE(provider->take_dropped().empty());
    EXPECT_EQ(untyped.typed<Text>()->id(), weak.id());
    EXPECT_FALSE(untyped.typed<asset_test::Count>().has_value());
    untyped = engine::UntypedHandle();
    EXPECT_EQ(provider->take_dropped(), std::vector<engine::UntypedAssetId>{weak.id().untyped()});
}

TEST(AssetStoreInApp, DroppingTheLastHandleSendsUnusedThenRemoved) {
    AssetApp app;
    Handle<Text> h = app.world().resource_mut<Assets<Text>>().write().add(Text{"x", {}});
    AssetId<Text> id = h.id();
    app.update();
    h = Handle<Text>();
    app.update();
    EXPECT_EQ(app.recorded().kinds(id),
              (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::Unused, AssetEventKind::Removed}));
    EXPECT_EQ(app.texts().get(id), nullptr);
}

TEST(AssetStoreInApp, WritesThroughTheResourceAreSentAsMessages) {
    AssetApp app;
    Handle<Text> h = app.world().resource_mut<Assets<Text>>().write().add(Text{"x", {}});
    app.update();
    app.world().resource_mut<Assets<Text>>().write().get_mut(h.id())->content = "y";
    app.update();
    EXPECT_EQ(app.recorded().kinds(h.id()),
              (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::Modified}));
}

}  // namespace
