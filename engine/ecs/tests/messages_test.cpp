// Messages: double-buffered lifetime, one cursor per reader, readers that fall behind or stop early, writers,
// drain, and the removed-component buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ecs/ecs.hpp"

namespace {

using engine::Entity;
using engine::MessageReader;
using engine::Messages;
using engine::MessageWriter;
using engine::RemovedComponents;
using engine::Res;
using engine::System;
using engine::World;

struct Msg {
    int v = 0;
};
struct Missing {};
struct Pos {
    int x = 0;
};
struct Vel {};

void run(World& w, System& s) {
    s.run(w);
    s.apply_deferred(w);
}

// A world with Messages<Msg> registered and helpers to write and swap.
class MessagesTest : public ::testing::Test {
protected:
    MessagesTest() { w.init_resource<Messages<Msg>>(); }

    Messages<Msg>& messages() { return w.resource<Messages<Msg>>(); }
    void write(std::initializer_list<int> values) {
        for (int v : values)
            EXPECT_TRUE(w.write_message(Msg{v}));
    }
    void update() { messages().update(); }

    // A system that appends every message it reads to `out`.
    std::unique_ptr<System> reader(std::vector<int>& out) {
        return engine::into_system([&out](MessageReader<Msg> r) {
            for (const Msg& m : r.read())
                out.push_back(m.v);
        });
    }

    World w;
};

TEST_F(MessagesTest, AMessageLivesForTwoUpdates) {
    write({1, 2});
    update();
    write({3});
    std::vector<int> held;
    for (const Msg& m : messages().older())
        held.push_back(m.v);
    for (const Msg& m : messages().newer())
        held.push_back(m.v);
    EXPECT_EQ(held, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(messages().len(), 3u);

    update();
    EXPECT_EQ(messages().len(), 1u);
    EXPECT_EQ(messages().find(0), nullptr);
    EXPECT_EQ(messages().find(1), nullptr);
    ASSERT_NE(messages().find(2), nullptr);
    EXPECT_EQ(messages().find(2)->v, 3);
    EXPECT_EQ(messages().oldest_id(), 2u);
    update();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(messages().count(), 3u);
}

TEST_F(MessagesTest, TwoReadersEachSeeEveryMessageOnce) {
    std::vector<int> first;
    std::vector<int> second;
    auto r1 = reader(first);
    auto r2 = reader(second);
    write({1, 2});
    run(w, *r1);
    write({3});
    update();
    run(w, *r1);
    run(w, *r2);
    update();
    write({4});
    run(w, *r1);
    run(w, *r2);
    run(w, *r2);
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(second, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MessagesTest, AReaderThatFellBehindSkipsDroppedMessages) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> frames;  // messages written before each update
        std::vector<int> unread;
    };
    const Case cases[] = {
        {"one update behind", {{1, 2}}, {1, 2}},
        {"two updates behind", {{1, 2}, {3}}, {3}},
        {"three updates behind", {{1, 2}, {3}, {4}}, {4}},
        {"everything dropped", {{1, 2}, {3}, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.init_resource<Messages<Msg>>();
        auto& msgs = world.resource<Messages<Msg>>();
        for (const auto& frame : c.frames) {
            for (int v : frame)
                msgs.write(Msg{v});
            msgs.update();
        }
        std::vector<int> got;
        std::uint64_t cursor_after_skip = 0;
        std::size_t len_before = 0;
        auto system = engine::into_system([&](MessageReader<Msg> r) {
            len_before = r.len();
            auto range = r.read();
            cursor_after_skip = r.cursor();
            for (const Msg& m : range)
                got.push_back(m.v);
        });
        run(world, *system);
        EXPECT_EQ(got, c.unread);
        EXPECT_EQ(len_before, c.unread.size());
        EXPECT_EQ(cursor_after_skip, msgs.count() - c.unread.size());
    }
}

TEST_F(MessagesTest, AReaderThatStopsEarlyReadsTheRestNextRun) {
    std::vector<int> got;
    auto two_at_a_time = engine::into_system([&](MessageReader<Msg> r) {
        int taken = 0;
        for (const Msg& m : r.read()) {
            got.push_back(m.v);
            if (++taken == 2)
                break;
        }
    });
    write({1, 2, 3, 4, 5});
    run(w, *two_at_a_time);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    run(w, *two_at_a_time);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
    run(w, *two_at_a_time);
    run(w, *two_at_a_time);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(MessagesTest, ReaderLenAndClear) {
    std::vector<std::size_t> lens;
    auto system = engine::into_system([&](MessageReader<Msg> r) {
        lens.push_back(r.len());
        EXPECT_EQ(r.is_empty(), r.len() == 0);
        r.clear();
    });
    write({1, 2});
    run(w, *system);
    run(w, *system);
    write({3});
    run(w, *system);
    EXPECT_EQ(lens, (std::vector<std::size_t>{2, 0, 1}));
}

TEST_F(MessagesTest, ASkippedReaderConsumesNothing) {
    std::vector<int> got;
    auto system = engine::into_system([&](MessageReader<Msg> r, Res<Missing>) {
        for (const Msg& m : r.read())
            got.push_back(m.v);
    });
    write({1, 2});
    EXPECT_FALSE(system->run(w));
    update();
    write({3});
    EXPECT_FALSE(system->run(w));
    w.insert_resource(Missing{});
    EXPECT_TRUE(system->run(w));
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST_F(MessagesTest, WriterAppendsForReaders) {
    std::vector<std::uint64_t> ids;
    auto writer = engine::into_system([&](MessageWriter<Msg> out) {
        ids.push_back(out.write(Msg{10}));
        std::vector<Msg> batch{Msg{11}, Msg{12}};
        out.write_batch(batch.begin(), batch.end());
    });
    std::vector<int> got;
    auto r = reader(got);
    write({1});
    run(w, *writer);
    run(w, *r);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 11, 12}));
    EXPECT_EQ(ids, std::vector<std::uint64_t>{1});
}

TEST_F(MessagesTest, DrainTakesEveryHeldMessageOldestFirst) {
    std::vector<int> got;
    auto r = reader(got);
    write({1});
    update();
    write({2, 3});
    std::vector<int> drained;
    for (const Msg& m : messages().drain())
        drained.push_back(m.v);
    EXPECT_EQ(drained, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(messages().empty());
    run(w, *r);
    EXPECT_TRUE(got.empty());
    write({4});
    run(w, *r);
    EXPECT_EQ(got, std::vector<int>{4});
}

TEST_F(MessagesTest, AReaderWhoseBufferWasReplacedReadsTheNewOne) {
    std::vector<std::size_t> lens;
    std::vector<int> got;
    auto r = engine::into_system([&](MessageReader<Msg> reader) {
        lens.push_back(reader.len());
        for (const Msg& m : reader.read())
            got.push_back(m.v);
    });
    write({1, 2, 3});
    run(w, *r);
    w.insert_resource(Messages<Msg>{});
    write({4});
    run(w, *r);
    EXPECT_EQ(lens, (std::vector<std::size_t>{3, 1}));
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Messages, WritingAnUnregisteredMessageFails) {
    World w;
    EXPECT_FALSE(w.write_message(Msg{1}));
}

// ---- removed components ----------------------------------------------------------------------------------------

TEST(RemovedComponentsTest, SeesRemovalsAndDespawnsOnce) {
    World w;
    Entity a = w.spawn(Pos{1});
    Entity b = w.spawn(Pos{2}, Vel{});
    Entity c = w.spawn(Pos{3});
    Entity d = w.spawn(Vel{});
    std::vector<Entity> seen;
    auto system = engine::into_system([&](RemovedComponents<Pos> removed) {
        for (Entity e : removed.read())
            seen.push_back(e);
    });
    run(w, *system);
    EXPECT_TRUE(seen.empty());

    w.remove<Pos>(a);
    w.despawn(b);
    (void)w.take<Pos>(c);
    w.despawn(d);  // never had Pos
    run(w, *system);
    EXPECT_EQ(seen, (std::vector<Entity>{a, b, c}));
    run(w, *system);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(RemovedComponentsTest, ARemovalIsHeldForTwoBufferSwaps) {
    for (int swaps : {0, 1, 2}) {
        SCOPED_TRACE(swaps);
        World w;
        Entity e = w.spawn(Pos{});
        w.remove<Pos>(e);
        for (int i = 0; i < swaps; ++i)
            w.update_removed_components();
        std::vector<Entity> seen;
        auto late_reader = engine::into_system([&](RemovedComponents<Pos> removed) {
            auto range = removed.read();
            seen.assign(range.begin(), range.end());
        });
        run(w, *late_reader);
        EXPECT_EQ(seen, swaps < 2 ? std::vector<Entity>{e} : std::vector<Entity>{});
    }
}

}  // namespace
