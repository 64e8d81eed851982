// Playback positions: advancing, wrapping and finishing by repeat mode and speed; starting, seeking and pausing;
// graph weights; target ids.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_graph.hpp"
#include "engine/animation/animation_player.hpp"
#include "engine/animation/animation_target_id.hpp"

namespace {

using engine::ActiveAnimation;
using engine::AnimationPlayer;
using engine::RepeatAnimation;

TEST(ActiveAnimation, AdvancesWrapsAndFinishesByRepeatMode) {
    struct Case {
        std::string name;
        RepeatAnimation repeat;
        float speed;
        float duration;
        std::vector<float> steps;
        float seek_time;
        std::uint32_t completions;
        bool finished;
    };
    const std::vector<Case> cases = {
        {"once, within the clip", RepeatAnimation::never(), 1, 2, {0.5f, 0.5f}, 1.0f, 0, false},
        {"once, reaching the end finishes there", RepeatAnimation::never(), 1, 2, {1.0f, 1.0f}, 2.0f, 1, true},
        {"once, past the end holds the end", RepeatAnimation::never(), 1, 2, {1.5f, 1.0f}, 2.0f, 1, true},
        {"forever wraps", RepeatAnimation::forever(), 1, 2, {1.5f, 1.0f}, 0.5f, 1, false},
        {"forever counts every pass of a long step", RepeatAnimation::forever(), 1, 2, {7.0f}, 1.0f, 3, false},
        {"twice wraps once then holds", RepeatAnimation::times(2), 1, 1, {0.75f, 0.75f, 0.75f}, 1.0f, 2, true},
        {"double speed", RepeatAnimation::never(), 2, 2, {0.5f}, 1.0f, 0, false},
        {"backwards wraps from the start to the end", RepeatAnimation::forever(), -1, 2, {0.5f}, 1.5f, 1, false},
        {"backwards once holds the start", RepeatAnimation::never(), -1, 2, {0.5f}, 0.0f, 1, true},
        {"a clip without length", RepeatAnimation::forever(), 1, 0, {0.5f, 0.5f}, 0.0f, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActiveAnimation a;
        a.repeat = c.repeat;
        a.speed = c.speed;
        for (float step : c.steps)
            a.advance(step, c.duration);
        EXPECT_FLOAT_EQ(a.seek_time(), c.seek_time);
        EXPECT_EQ(a.completions(), c.completions);
        EXPECT_EQ(a.is_finished(), c.finished);
    }
}

TEST(ActiveAnimation, PausedOrFinishedAnimationsDoNotMove) {
    ActiveAnimation paused;
    paused.seek_to(0.25f);
    paused.paused = true;
    paused.advance(1.0f, 2.0f);
    EXPECT_EQ(paused.seek_time(), 0.25f);
    EXPECT_EQ(paused.elapsed(), 0.0f);

    ActiveAnimation done;
    done.advance(3.0f, 2.0f);
    ASSERT_TRUE(done.is_finished());
    done.advance(1.0f, 2.0f);
    EXPECT_EQ(done.elapsed(), 3.0f);
    EXPECT_EQ(done.completions(), 1u);
}

TEST(ActiveAnimation, SeekingPassesNoTimeAndAdvancingRemembersWhereItWas) {
    ActiveAnimation a;
    a.seek_to(1.5f);
    EXPECT_EQ(a.seek_time(), 1.5f);
    EXPECT_EQ(a.last_seek_time(), 1.5f);
    a.speed = 0.5f;
    a.advance(1.0f, 4.0f);
    EXPECT_EQ(a.last_seek_time(), 1.5f);
    EXPECT_EQ(a.seek_time(), 2.0f);
    EXPECT_EQ(a.elapsed(), 1.0f);
    a.replay();
    EXPECT_EQ(a.seek_time(), 0.0f);
    EXPECT_EQ(a.elapsed(), 0.0f);
}

TEST(AnimationPlayer, StartResetsWhilePlayKeepsARunningAnimation) {
    AnimationPlayer player;
    ActiveAnimation& first = player.start(1);
    first.weight = 0.5f;
    first.advance(0.5f, 2.0f);
    EXPECT_EQ(player.play(1).seek_time(), 0.5f);
    ActiveAnimation& again = player.start(1);
    EXPECT_EQ(again.seek_time(), 0.0f);
    EXPECT_EQ(again.weight, 1.0f);
    EXPECT_EQ(again.elapsed(), 0.0f);

    player.start(2).advance(5.0f, 1.0f);
    EXPECT_FALSE(player.all_finished());
    player.stop(1);
    EXPECT_TRUE(player.all_finished());
    player.pause_all();
    EXPECT_TRUE(player.animation(2)->paused);
    player.stop_all();
    EXPECT_FALSE(player.is_playing_animation(2));
    EXPECT_EQ(player.animation(2), nullptr);
}

TEST(AnimationGraph, WeightsMultiplyDownTheTree) {
    engine::AnimationGraph graph;
    const auto blend = graph.add_blend(0.5f, graph.root());
    const auto clip = graph.add_clip({}, 0.25f, blend);
    const auto direct = graph.add_clip({}, 2.0f, graph.root());
    EXPECT_FLOAT_EQ(graph.effective_weight(clip), 0.125f);
    EXPECT_FLOAT_EQ(graph.effective_weight(direct), 2.0f);
    EXPECT_EQ(graph.effective_weight(99), 0.0f);
    EXPECT_EQ(graph.node(clip)->parent, blend);
    EXPECT_EQ(graph.node(99), nullptr);
}

TEST(AnimationTargetId, NamePathsIdentifyNodes) {
    using Id = engine::AnimationTargetId;
    const auto path = [](std::vector<std::string> names) { return Id::from_names(names); };
    EXPECT_EQ(path({"root", "arm"}), path({"root", "arm"}));
    EXPECT_EQ(Id::from_name("arm"), path({"arm"}));
    EXPECT_NE(path({"ab", "c"}), path({"a", "bc"}));
    EXPECT_NE(path({"root", "arm"}), path({"arm"}));
    EXPECT_NE(Id::from_name("Arm"), Id::from_name("arm"));
    EXPECT_NE(path({}), Id::from_name(""));
    std::vector<std::string_view> views = {"root", "arm"};
    EXPECT_EQ(Id::from_names(views), path({"root", "arm"}));
}

}  // namespace
