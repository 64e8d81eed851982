// Players driving a small hierarchy in a headless app: the sampled pose reaches the targets in PostUpdate and the
// globals show it the same frame; clips blend by their weights.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animation_graph.hpp"
#include "engine/animation/animation_player.hpp"
#include "engine/animation/animation_plugin.hpp"
#include "engine/animation/animation_target.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/transform/global_transform.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "testing/harness/headless_app.hpp"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimationGraph;
using engine::AnimationNodeIndex;
using engine::AnimationPlayer;
using engine::AnimationTarget;
using engine::AnimationTargetId;
using engine::Entity;
using engine::GlobalTransform;
using engine::Interpolation;
using engine::Transform;
using testing::FloatNear;
using testing::Pointwise;

const glm::vec3 kUp(0, 1, 0);
const AnimationTargetId kArm = AnimationTargetId::from_name("arm");

AnimationCurve curve(tl::expected<AnimationCurve, engine::AnimationCurveError> made) {
    EXPECT_TRUE(made);
    return std::move(*made);
}

// Over 2 s the arm slides from the origin to (10, 0, 0) and turns a quarter about +Y.
AnimationClip slide_and_turn() {
    AnimationClip clip;
    clip.add_curve(kArm, curve(AnimationCurve::translation(Interpolation::Linear, {0, 2},
                                                           std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}})));
    clip.add_curve(kArm, curve(AnimationCurve::rotation(
                             Interpolation::Linear, {0, 2},
                             std::vector<glm::quat>{glm::quat(1, 0, 0, 0), glm::angleAxis(1.5707964f, kUp)})));
    return clip;
}

// A clip holding the arm at `translation` and `rotation`.
AnimationClip hold(glm::vec3 translation, glm::quat rotation) {
    AnimationClip clip;
    clip.add_curve(kArm,
                   curve(AnimationCurve::translation(Interpolation::Step, {0}, std::vector<glm::vec3>{translation})));
    clip.add_curve(kArm, curve(AnimationCurve::rotation(Interpolation::Step, {0}, std::vector<glm::quat>{rotation})));
    return clip;
}

std::vector<float> flat(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

class AnimatedHierarchy : public ::testing::Test {
protected:
    AnimatedHierarchy() {
        app()
            .add_plugins(engine::AssetPlugin{})
            .add_plugins(engine::TransformPlugin{})
            .add_plugins(engine::AnimationPlugin{});
        app().finish();
        root = world().spawn(Transform::from_xyz(0, 1, 0), AnimationPlayer{});
        arm = world().spawn(Transform{}, AnimationTarget{kArm, root}, engine::ChildOf(root));
        hand = world().spawn(Transform::from_xyz(1, 0, 0), engine::ChildOf(arm));
    }

    engine::App& app() { return harness.app(); }
    engine::World& world() { return harness.world(); }

    template <class T>
    engine::Handle<T> add(T value) {
        return world().resource<engine::Assets<T>>().add(std::move(value));
    }
    void use_graph(AnimationGraph graph) { world().insert(root, engine::AnimationGraphHandle{add(std::move(graph))}); }
    AnimationPlayer& player() { return world().get_mut<AnimationPlayer>(root).write(); }
    const Transform& arm_pose() { return *world().get<Transform>(arm); }
    glm::vec3 hand_position() { return world().get<GlobalTransform>(hand)->translation(); }

    kelvane_testing::harness::HeadlessApp harness;
    Entity root, arm, hand;
};

TEST_F(AnimatedHierarchy, APausedPlayerSeekedEachFrameShowsTheSampledPoseThatFrame) {
    const AnimationClip clip = slide_and_turn();
    const auto [graph, node] = AnimationGraph::from_clip(add(slide_and_turn()));
    use_graph(graph);
    player().start(node).paused = true;

    for (float t : {1.0f, 0.5f, 2.0f, 1.0f, 0.0f}) {
        SCOPED_TRACE(t);
        player().animation_mut(node)->seek_to(t);
        harness.update();
        const auto& curves = *clip.curves_for(kArm);
        EXPECT_EQ(arm_pose().translation, curves[0].sample_vec3(t));
        EXPECT_EQ(arm_pose().rotation, curves[1].sample_quat(t));
        EXPECT_EQ(player().animation(node)->seek_time(), t) << "a paused player does not move";
        // The hand, one unit along the arm's +X, is carried by the arm's slide and turn: angle t * 45 degrees.
        const float angle = t * 0.7853982f;
        EXPECT_THAT(flat(hand_position()),
                    Pointwise(FloatNear(1e-5f), flat({5 * t + std::cos(angle), 1, -std::sin(angle)})));
    }
}

TEST_F(AnimatedHierarchy, APlayingPlayerFollowsTheFrameClock) {
    const auto [graph, node] = AnimationGraph::from_clip(add(slide_and_turn()));
    use_graph(graph);
    player().start(node).repeat = engine::RepeatAnimation::forever();
    harness.update(30);
    const float seek = player().animation(node)->seek_time();
    EXPECT_GT(seek, 0.4f);
    EXPECT_LT(seek, 0.6f);
    EXPECT_NEAR(arm_pose().translation.x, 5 * seek, 1e-5f);
    EXPECT_NEAR(hand_position().x, 5 * seek + std::cos(seek * 0.7853982f), 1e-5f);
}

TEST_F(AnimatedHierarchy, ClipsBlendByTheirWeightsAlongTheGraph) {
    const glm::quat quarter = glm::angleAxis(1.5707964f, kUp);
    AnimationGraph graph;
    const AnimationNodeIndex still = graph.add_clip(add(hold({0, 0, 0}, glm::quat(1, 0, 0, 0))), 1.0f, graph.root());
    const AnimationNodeIndex group = graph.add_blend(0.5f, graph.root());
    const AnimationNodeIndex moved = graph.add_clip(add(hold({8, 4, 0}, quarter)), 6.0f, group);
    use_graph(graph);
    player().start(still);
    player().start(moved);
    harness.update();
    // Weights 1 and 0.5 * 6 = 3: three quarters of the way, in translation and along the arc.
    EXPECT_THAT(flat(arm_pose().translation), Pointwise(FloatNear(1e-5f), flat({6, 3, 0})));
    const glm::quat expected = glm::angleAxis(1.5707964f * 0.75f, kUp);
    EXPECT_NEAR(std::abs(glm::dot(arm_pose().rotation, expected)), 1.0f, 1e-6f);

    // A zero weight leaves the pose to the other clip alone, exactly.
    player().animation_mut(still)->weight = 0.0f;
    harness.update();
    EXPECT_EQ(arm_pose().translation, glm::vec3(8, 4, 0));
}

TEST_F(AnimatedHierarchy, OnlyAnimatedPropertiesAndOwnTargetsChange) {
    AnimationClip clip;
    clip.add_curve(kArm, curve(AnimationCurve::scale(Interpolation::Step, {0}, std::vector<glm::vec3>{{2, 2, 2}})));
    clip.add_curve(kArm, curve(AnimationCurve::create(engine::AnimatedProperty::MorphWeights, Interpolation::Step, {0},
                                                      {0.5f, 0.25f}, 2)));
    const auto [graph, node] = AnimationGraph::from_clip(add(std::move(clip)));
    use_graph(graph);
    player().start(node);
    world().get_mut<Transform>(arm).write().translation = glm::vec3(3, 0, 0);
    world().insert(arm, engine::MorphWeights{{0, 0, 1}});
    // Another player's node with the same id is not this player's target.
    Entity stranger = world().spawn(Transform{}, AnimationTarget{kArm, hand});
    harness.update();
    EXPECT_EQ(arm_pose().translation, glm::vec3(3, 0, 0));
    EXPECT_EQ(arm_pose().scale, glm::vec3(2, 2, 2));
    EXPECT_EQ(world().get<engine::MorphWeights>(arm)->weights, (std::vector<float>{0.5f, 0.25f, 1}));
    EXPECT_EQ(*world().get<Transform>(stranger), Transform{});
}

TEST_F(AnimatedHierarchy, AMissingClipLeavesThePoseAlone) {
    AnimationGraph graph;
    const AnimationNodeIndex node = graph.add_clip(engine::Handle<AnimationClip>{}, 1.0f, graph.root());
    use_graph(graph);
    player().start(node).speed = 1.0f;
    world().get_mut<Transform>(arm).write().translation = glm::vec3(3, 0, 0);
    harness.update(3);
    EXPECT_EQ(arm_pose().translation, glm::vec3(3, 0, 0));
    EXPECT_EQ(player().animation(node)->seek_time(), 0.0f);
}

}  // namespace
