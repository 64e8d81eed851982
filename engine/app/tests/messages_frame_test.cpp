// Messages across frames: one buffer swap per frame, a lifetime of two swaps, and no loss for fixed-step readers
// when frames pass without a fixed step.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/time.hpp"

namespace {

struct Numbered {
    int n = 0;
};
struct Received {
    std::vector<int> in_fixed;
    std::vector<int> in_update;
};

// Writes message 1 in the first frame's Update only.
void write_once(engine::Local<bool> done, engine::MessageWriter<Numbered> out) {
    if (std::exchange(*done, true))
        return;
    out.write(Numbered{1});
}

struct LifetimeCase {
    int first_reading_frame;
    std::vector<int> received;
};

class MessageLifetime : public ::testing::TestWithParam<LifetimeCase> {};

// Without a fixed loop the buffers swap every frame: a message written in frame 1 can still be read in frame 2
// and is gone in frame 3.
TEST_P(MessageLifetime, TwoSwapsOnePerFrame) {
    engine::App app;
    app.add_message<Numbered>().init_resource<Received>();
    int start = GetParam().first_reading_frame;
    app.add_systems(engine::Update,
                    engine::systems(write_once, [start](engine::Local<int> frame, engine::MessageReader<Numbered> in,
                                                        engine::ResMut<Received> got) {
                        if (++*frame < start)
                            return;
                        for (const Numbered& m : in.read())
                            got.write().in_update.push_back(m.n);
                    }).chain());
    for (int i = 0; i < 4; ++i)
        app.update();
    EXPECT_EQ(app.world().resource<Received>().in_update, GetParam().received);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageLifetime,
                         ::testing::Values(LifetimeCase{1, {1}}, LifetimeCase{2, {1}}, LifetimeCase{3, {}}),
                         [](const auto& info) {
                             return "reading_from_frame_" + std::to_string(info.param.first_reading_frame);
                         });

// A one-second fixed step with 60 Hz updates: each fixed step comes about 60 frames after the previous one, and
// its reader must still get every message written in Update since, once and in order. Messages written in a fixed
// step reach Update readers too.
TEST(MessagesWithAFixedLoop, AFixedStepReaderSeesEveryMessageWrittenInUpdate) {
    struct FixedTick {
        int n = 0;
    };
    engine::App app;
    app.add_plugins(engine::TimePlugin{});
    app.insert_resource(
        engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualDuration{engine::Duration(16'666'667)}});
    app.world().resource<engine::Time<engine::Fixed>>().set_timestep_seconds(1.0);
    app.world().resource<engine::Time<engine::Virtual>>().set_max_delta(std::chrono::seconds(2));
    app.add_message<Numbered>().add_message<FixedTick>().init_resource<Received>();

    app.add_systems(engine::Update, [](engine::Local<int> frame, engine::MessageWriter<Numbered> out) {
        out.write(Numbered{++*frame});
    });
    app.add_systems(engine::FixedUpdate, [](engine::Local<int> step, engine::MessageReader<Numbered> in,
                                            engine::MessageWriter<FixedTick> ticks, engine::ResMut<Received> got) {
        for (const Numbered& m : in.read())
            got.write().in_fixed.push_back(m.n);
        ticks.write(FixedTick{++*step});
    });
    app.add_systems(engine::Update, [](engine::MessageReader<FixedTick> in, engine::ResMut<Received> got) {
        for (const FixedTick& t : in.read())
            got.write().in_update.push_back(t.n);
    });

    for (int i = 0; i < 200; ++i)
        app.update();

    // Steps run in frames 60, 120 and 180, before that frame's Update writes.
    std::vector<int> expected(179);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(app.world().resource<Received>().in_fixed, expected);
    EXPECT_EQ(app.world().resource<Received>().in_update, (std::vector<int>{1, 2, 3}));
}

// The game's clocks: a 30 Hz fixed step under 60 Hz frames, so a fixed step runs every other frame.
void use_game_clocks(engine::App& app) {
    app.add_plugins(engine::TimePlugin{});
    app.insert_resource(
        engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualDuration{engine::Duration(16'666'667)}});
    app.world().resource<engine::Time<engine::Fixed>>().set_timestep_hz(30.0);
}

struct Guest {};
struct Removals {
    std::vector<engine::Entity> from_update;  // one guest leaves per frame
    std::vector<engine::Entity> from_fixed;   // one guest leaves per fixed step, after the reader
    std::vector<engine::Entity> seen_in_fixed;
};

// Removals made in Update and in FixedPostUpdate reach a FixedUpdate reader, each exactly once.
TEST(RemovalsWithAFixedLoop, AFixedStepReaderSeesEveryRemovalOnce) {
    engine::App app;
    use_game_clocks(app);
    app.init_resource<Removals>();
    std::vector<engine::Entity> leave_in_update, leave_in_fixed;
    for (int i = 0; i < 120; ++i)
        leave_in_update.push_back(app.world().spawn(Guest{}));
    for (int i = 0; i < 60; ++i)
        leave_in_fixed.push_back(app.world().spawn(Guest{}));

    app.add_systems(engine::Update, [leave_in_update](engine::Local<std::size_t> next, engine::Commands commands,
                                                      engine::ResMut<Removals> out) {
        if (*next == leave_in_update.size())
            return;
        engine::Entity e = leave_in_update[(*next)++];
        commands.entity(e).remove<Guest>();
        out.write().from_update.push_back(e);
    });
    app.add_systems(engine::FixedPostUpdate, [leave_in_fixed](engine::Local<std::size_t> next,
                                                              engine::Commands commands, engine::ResMut<Removals> out) {
        if (*next == leave_in_fixed.size())
            return;
        engine::Entity e = leave_in_fixed[(*next)++];
        commands.entity(e).despawn();
        out.write().from_fixed.push_back(e);
    });
    app.add_systems(engine::FixedUpdate, [](engine::RemovedComponents<Guest> removed, engine::ResMut<Removals> out) {
        for (engine::Entity e : removed.read())
            out.write().seen_in_fixed.push_back(e);
    });

    for (int i = 0; i < 124; ++i)
        app.update();

    const Removals& r = app.world().resource<Removals>();
    ASSERT_EQ(r.from_update.size(), 120u);
    ASSERT_EQ(r.from_fixed.size(), 60u);
    std::vector<engine::Entity> expected = r.from_update;
    expected.insert(expected.end(), r.from_fixed.begin(), r.from_fixed.end());
    std::vector<engine::Entity> seen = r.seen_in_fixed;
    std::sort(expected.begin(), expected.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
}

// A paused virtual clock takes no fixed step, yet the message buffers still swap after a bounded number of frames;
// a fixed-step reader still gets the newest messages once the clock runs again. Removals made during the pause are
// kept, so the fixed-step reader sees every one of them exactly once.
TEST(MessagesWithAFixedLoop, APausedClockBoundsMessagesAndKeepsRemovals) {
    engine::App app;
    use_game_clocks(app);
    app.add_message<Numbered>().init_resource<Received>().init_resource<Removals>();
    app.world().resource<engine::Time<engine::Virtual>>().pause();
    app.add_systems(engine::Update, [](engine::Local<int> frame, engine::MessageWriter<Numbered> out,
                                       engine::Commands commands, engine::ResMut<Removals> removals) {
        out.write(Numbered{++*frame});
        engine::Entity e = commands.spawn(Guest{}).id();
        commands.entity(e).despawn();
        removals.write().from_update.push_back(e);
    });
    app.add_systems(engine::FixedUpdate,
                    [](engine::MessageReader<Numbered> in, engine::RemovedComponents<Guest> removed,
                       engine::ResMut<Received> got, engine::ResMut<Removals> removals) {
                        for (const Numbered& m : in.read())
                            got.write().in_fixed.push_back(m.n);
                        for (engine::Entity e : removed.read())
                            removals.write().seen_in_fixed.push_back(e);
                    });

    constexpr std::size_t kBound = 2 * engine::MessageRegistry::kStandingFramesPerSwap;
    for (int i = 0; i < 1000; ++i)
        app.update();
    EXPECT_LE(app.world().resource<engine::Messages<Numbered>>().len(), kBound);
    EXPECT_EQ(app.world().removed(engine::type_id<Guest>())->len(), 1000u) << "removals are kept while paused";

    app.world().resource<engine::Time<engine::Virtual>>().unpause();
    for (int i = 0; i < 2; ++i)
        app.update();
    const std::vector<int>& got = app.world().resource<Received>().in_fixed;
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 1001) << "the newest message, written in the frame of the first step";
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));

    const Removals& r = app.world().resource<Removals>();
    std::vector<engine::Entity> made(r.from_update.begin(), r.from_update.begin() + 1001);
    std::vector<engine::Entity> seen = r.seen_in_fixed;
    std::sort(made.begin(), made.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, made) << "every removal up to the first step, each once";
}

}  // namespace
