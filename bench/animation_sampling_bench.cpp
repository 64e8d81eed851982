// Sampling a 1,000-joint skeleton per frame: one player plays a clip with linear translation, rotation and scale
// curves of 60 keyframes for every joint, and the evaluation system writes each joint's pose. Beside it, a plain
// loop does the same interpolation over flat arrays (one keyframe search per curve, lerps and a shorter-arc slerp)
// into a vector of transforms, each curve with its own keyframe times as the clip's curves have.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animation_evaluation.hpp"
#include "engine/animation/animation_graph.hpp"
#include "engine/animation/animation_player.hpp"
#include "engine/animation/animation_plugin.hpp"
#include "engine/animation/animation_target.hpp"
#include "engine/app/plugins.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/transform_plugin.hpp"

namespace {

constexpr std::size_t kJoints = 1'000;
constexpr std::size_t kKeyframes = 60;
constexpr float kDuration = 2.0f;
constexpr float kFrame = 1.0f / 60.0f;

// The keyframes of joint `j`, shared by both sides.
struct JointKeys {
    std::vector<glm::vec3> translation;
    std::vector<glm::quat> rotation;
    std::vector<glm::vec3> scale;
};

std::vector<float> key_times() {
    std::vector<float> times(kKeyframes);
    for (std::size_t k = 0; k < kKeyframes; ++k)
        times[k] = kDuration * static_cast<float>(k) / static_cast<float>(kKeyframes - 1);
    return times;
}

JointKeys joint_keys(std::size_t j) {
    JointKeys keys;
    for (std::size_t k = 0; k < kKeyframes; ++k) {
        const float a = static_cast<float>(k) * 0.1f + static_cast<float>(j) * 0.01f;
        keys.translation.emplace_back(std::sin(a), std::cos(a), a * 0.01f);
        keys.rotation.push_back(glm::angleAxis(a, glm::normalize(glm::vec3(1.0f, 2.0f, static_cast<float>(j % 7)))));
        keys.scale.emplace_back(1.0f + 0.1f * std::sin(a));
    }
    return keys;
}

// Flat arrays: per joint kKeyframes times and values of each property (translation, rotation, scale).
struct PlainSkeleton {
    std::vector<float> times;
    std::vector<glm::vec3> translation, scale;
    std::vector<glm::quat> rotation;
    std::vector<engine::Transform> poses = std::vector<engine::Transform>(kJoints);

    static glm::quat slerp(glm::quat a, glm::quat b, float s) {
        float d = glm::dot(a, b);
        if (d < 0.0f) {
            b = -b;
            d = -d;
        }
        if (d > 1.0f - 1.0f / 8388608.0f)
            return glm::normalize(a * (1.0f - s) + b * s);
        const float theta = std::acos(d);
        return (a * std::sin((1.0f - s) * theta) + b * std::sin(s * theta)) / std::sin(theta);
    }

    // The keyframe before `t` in the curve whose times start at `first`, and the fraction of the way to the next.
    static std::pair<std::size_t, float> segment(const float* first, float t) {
        const float* last = first + kKeyframes;
        const float* next = std::upper_bound(first, last, t);
        if (next == first)
            return {0, 0.0f};
        if (next == last)
            return {kKeyframes - 2, 1.0f};
        const std::size_t k = static_cast<std::size_t>(next - first) - 1;
        return {k, (t - first[k]) / (first[k + 1] - first[k])};
    }

    void sample(float t) {
        for (std::size_t j = 0; j < kJoints; ++j) {
            const std::size_t base = j * kKeyframes;
            const float* curve_times = times.data() + j * 3 * kKeyframes;
            auto [kt, st] = segment(curve_times, t);
            poses[j].translation = glm::mix(translation[base + kt], translation[base + kt + 1], st);
            auto [kr, sr] = segment(curve_times + kKeyframes, t);
            poses[j].rotation = slerp(rotation[base + kr], rotation[base + kr + 1], sr);
            auto [ks, ss] = segment(curve_times + 2 * kKeyframes, t);
            poses[j].scale = glm::mix(scale[base + ks], scale[base + ks + 1], ss);
        }
    }
};

struct Skeleton {
    engine::App app;
    engine::Entity root;
    engine::AnimationNodeIndex node = 0;
    std::unique_ptr<engine::System> animate;
    PlainSkeleton plain;
};

Skeleton& skeleton() {
    static Skeleton* s = [] {
        auto* sk = new Skeleton;
        sk->app.add_plugins(engine::MinimalPlugins{})
            .add_plugins(engine::AssetPlugin{})
            .add_plugins(engine::TransformPlugin{})
            .add_plugins(engine::AnimationPlugin{});
        sk->app.finish();
        engine::World& world = sk->app.world();
        engine::AnimationClip clip;
        sk->root = world.spawn(engine::Transform{}, engine::AnimationPlayer{});
        engine::Entity parent = sk->root;
        for (std::size_t j = 0; j < kJoints; ++j) {
            const JointKeys keys = joint_keys(j);
            const auto id = engine::AnimationTargetId::from_name("joint" + std::to_string(j));
            using engine::AnimationCurve;
            using engine::Interpolation;
            clip.add_curve(id, *AnimationCurve::translation(Interpolation::Linear, key_times(), keys.translation));
            clip.add_curve(id, *AnimationCurve::rotation(Interpolation::Linear, key_times(), keys.rotation));
            clip.add_curve(id, *AnimationCurve::scale(Interpolation::Linear, key_times(), keys.scale));
            for (int curve = 0; curve < 3; ++curve)
                for (float time : key_times())
                    sk->plain.times.push_back(time);
            sk->plain.translation.insert(sk->plain.translation.end(), keys.translation.begin(), keys.translation.end());
            sk->plain.rotation.insert(sk->plain.rotation.end(), keys.rotation.begin(), keys.rotation.end());
            sk->plain.scale.insert(sk->plain.scale.end(), keys.scale.begin(), keys.scale.end());
            // Chains of 20 joints under the root, as limbs are.
            parent = world.spawn(engine::Transform{}, engine::AnimationTarget{id, sk->root},
                                 engine::ChildOf(j % 20 == 0 ? sk->root : parent));
        }
        auto clip_handle = world.resource<engine::Assets<engine::AnimationClip>>().add(std::move(clip));
        auto [graph, node] = engine::AnimationGraph::from_clip(clip_handle);
        sk->node = node;
        world.insert(sk->root, engine::AnimationGraphHandle{
                                   world.resource<engine::Assets<engine::AnimationGraph>>().add(std::move(graph))});
        world.get_mut<engine::AnimationPlayer>(sk->root).write().start(node).paused = true;
        world.flush();
        sk->animate = engine::into_system(engine::animate_targets);
        return sk;
    }();
    return *s;
}

void BM_AnimateTargets(benchmark::State& state) {
    Skeleton& s = skeleton();
    engine::World& world = s.app.world();
    float t = 0.0f;
    for (auto _ : state) {
        t = std::fmod(t + kFrame, kDuration);
        world.get_mut<engine::AnimationPlayer>(s.root).write().animation_mut(s.node)->seek_to(t);
        s.animate->run(world);
        s.animate->apply_deferred(world);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kJoints));
}
BENCHMARK(BM_AnimateTargets)->Unit(benchmark::kMicrosecond);

void BM_PlainSampling(benchmark::State& state) {
    Skeleton& s = skeleton();
    float t = 0.0f;
    for (auto _ : state) {
        t = std::fmod(t + kFrame, kDuration);
        s.plain.sample(t);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kJoints));
}
BENCHMARK(BM_PlainSampling)->Unit(benchmark::kMicrosecond);

}  // namespace
