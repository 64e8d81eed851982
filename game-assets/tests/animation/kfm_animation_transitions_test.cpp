#include "game-assets/animation/kfm_animation_transitions.hpp"

#include <gtest/gtest.h>

namespace kelvane_game_assets::animation {
namespace {

KfmTransition blend(std::string from, std::string to, std::string duration) {
    return KfmTransition{std::move(from), std::move(to), {}, {{"blend", std::move(duration)}}};
}

TEST(KfmAnimationTransitionsTest, ResolvesTargetsToTheFirstAnimationWithTheEventCode) {
    const std::vector<KfmAnimation> animations{
        {"idle", 7, {{"0.25", 7}, {"0", 3}}},
        {"walk", 3, {}},
        {"run", 3, {{"1.5", 7}}},
    };
    const auto transitions = walk_kfm_transitions(animations, "animals/lion.kfm");
    ASSERT_TRUE(transitions.has_value()) << transitions.error().message;
    EXPECT_EQ(*transitions, (std::vector<KfmTransition>{blend("idle", "idle", "0.25"), blend("idle", "walk", "0"),
                                                        blend("run", "idle", "1.5")}));
}

TEST(KfmAnimationTransitionsTest, MissingTargetFailsAndEndsTheWalk) {
    const std::vector<KfmAnimation> animations{
        {"idle", 1, {{"0", 1}, {"0", 99}, {"0", 1}}},
        {"walk", 2, {{"0", 1}}},
    };
    std::optional<KfmTransitionError> failure = KfmTransitionError{"earlier"};
    KfmTransitionWalk walk{animations, "a.kfm", &failure};
    ASSERT_TRUE(next_kfm_transition(walk).has_value());
    failure.reset();
    EXPECT_FALSE(next_kfm_transition(walk).has_value());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message, "invalid KFM a.kfm: animation idle transitions to missing event code 99");
    EXPECT_FALSE(next_kfm_transition(walk).has_value());

    const auto walked = walk_kfm_transitions(animations, "a.kfm");
    ASSERT_FALSE(walked.has_value());
    EXPECT_EQ(walked.error(), *failure);
}

TEST(KfmAnimationTransitionsTest, NoAnimationsOrNoTransitionsYieldNothing) {
    EXPECT_EQ(walk_kfm_transitions({}, "a.kfm"), std::vector<KfmTransition>{});
    const std::vector<KfmAnimation> animations{{"idle", 1, {}}, {"walk", 2, {}}};
    EXPECT_EQ(walk_kfm_transitions(animations, "a.kfm"), std::vector<KfmTransition>{});
}

}  // namespace
}  // namespace kelvane_game_assets::animation
