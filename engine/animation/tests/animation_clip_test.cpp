// A clip finds each node's curves among many, keeps them in order, and spans the latest keyframe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation_clip.hpp"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimationTargetId;
using engine::Interpolation;

AnimationCurve held(float x, float end) {
    return *AnimationCurve::translation(Interpolation::Step, {0, end}, std::vector<glm::vec3>{{x, 0, 0}, {x, 0, 0}});
}

AnimationTargetId joint(int i) {
    return AnimationTargetId::from_name("joint" + std::to_string(i));
}

TEST(AnimationClip, FindsTheCurvesOfEachOfManyTargets) {
    AnimationClip clip;
    constexpr int kTargets = 300;  // enough to grow the index several times
    for (int i = 0; i < kTargets; ++i)
        clip.add_curve(joint(i), held(static_cast<float>(i), 1.0f + static_cast<float>(i % 7)));
    // A second curve for every third target, added after the others.
    for (int i = 0; i < kTargets; i += 3)
        clip.add_curve(joint(i), *AnimationCurve::scale(Interpolation::Step, {0}, std::vector<glm::vec3>{{2, 2, 2}}));

    const AnimationClip copy = clip;
    for (const AnimationClip* c : std::vector<const AnimationClip*>{&clip, &copy}) {
        for (int i = 0; i < kTargets; ++i) {
            SCOPED_TRACE(i);
            const auto* curves = c->curves_for(joint(i));
            ASSERT_NE(curves, nullptr);
            ASSERT_EQ(curves->size(), i % 3 == 0 ? 2u : 1u);
            EXPECT_EQ(curves->front().sample_vec3(0.5f).x, static_cast<float>(i));
            EXPECT_EQ(curves->back().property(),
                      i % 3 == 0 ? engine::AnimatedProperty::Scale : engine::AnimatedProperty::Translation);
        }
        EXPECT_EQ(c->curves_for(joint(kTargets)), nullptr);
        EXPECT_EQ(c->curves().size(), static_cast<std::size_t>(kTargets));
        EXPECT_EQ(c->curves().front().target, joint(0));
        EXPECT_EQ(c->duration(), 7.0f);
    }
    EXPECT_EQ(AnimationClip{}.curves_for(joint(0)), nullptr);
}

}  // namespace
