#include "engine/animation/animation_evaluation.hpp"

#include <algorithm>

namespace engine {
namespace {

const AnimationClip* clip_of(const Assets<AnimationClip>& clips, const AnimationGraph& graph, AnimationNodeIndex node) {
    const AnimationGraphNode* n = graph.node(node);
    if (!n || n->kind != AnimationNodeKind::Clip)
        return nullptr;
    return clips.get(n->clip.id());
}

// A running weighted blend: the first value is taken as it is, each later one mixed in by its share of the weight
// so far, so a lone contribution is exact whatever its weight.
template <class V>
struct Blend {
    V value{};
    float total = 0.0f;

    template <class Mix>
    void add(const V& sample, float weight, Mix mix) {
        total += weight;
        value = total == weight ? sample : mix(value, sample, weight / total);
    }
    bool set() const { return total > 0.0f; }
};

}  // namespace

void advance_animations(Res<Time<>> time, Res<Assets<AnimationClip>> clips, Res<Assets<AnimationGraph>> graphs,
                        Query<Mut<AnimationPlayer>, const AnimationGraphHandle&> players) {
    const float delta = time->delta_secs_f32();
    players.for_each([&](Mut<AnimationPlayer> player, const AnimationGraphHandle& handle) {
        const AnimationGraph* graph = graphs->get(handle.handle.id());
        if (!graph)
            return;
        bool moving = false;
        for (const auto& [node, animation] : player->playing_animations())
            moving = moving || (!animation.paused && !animation.is_finished());
        if (!moving)
            return;
        for (auto& [node, animation] : player.write().playing_animations_mut())
            if (const AnimationClip* clip = clip_of(*clips, *graph, node))
                animation.advance(delta, clip->duration());
    });
}

void animate_targets(Res<Assets<AnimationClip>> clips, Res<Assets<AnimationGraph>> graphs,
                     Query<Entity, const AnimationPlayer&, const AnimationGraphHandle&> players,
                     Query<const AnimationTarget&, Opt<Mut<Transform>>, Opt<Mut<MorphWeights>>> targets,
                     Local<detail::AnimationScratch> scratch) {
    detail::AnimationScratch& s = *scratch;
    s.contributions.clear();
    s.players.clear();
    players.for_each([&](Entity entity, const AnimationPlayer& player, const AnimationGraphHandle& handle) {
        const AnimationGraph* graph = graphs->get(handle.handle.id());
        if (!graph)
            return;
        const std::size_t first = s.contributions.size();
        for (const auto& [node, animation] : player.playing_animations()) {
            const AnimationClip* clip = clip_of(*clips, *graph, node);
            const float weight = animation.weight * graph->effective_weight(node);
            if (clip && weight > 0.0f)
                s.contributions.push_back({clip, animation.seek_time(), weight});
        }
        if (s.contributions.size() > first)
            s.players.emplace(entity, std::pair{first, s.contributions.size()});
    });
    if (s.players.empty())
        return;

    const auto lerp3 = [](const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; };
    targets.for_each([&](const AnimationTarget& target, Mut<Transform> transform, Mut<MorphWeights> morph) {
        auto found = s.players.find(target.player);
        if (found == s.players.end())
            return;
        Blend<glm::vec3> translation, scale;
        Blend<glm::quat> rotation;
        float weights_total = 0.0f;
        const std::size_t morph_count = morph ? morph->weights.size() : 0;
        std::vector<float>& weights = s.weights;
        for (std::size_t i = found->second.first; i < found->second.second; ++i) {
            const detail::ClipContribution& c = s.contributions[i];
            const std::vector<AnimationCurve>* curves = c.clip->curves_for(target.id);
            if (!curves)
                continue;
            for (const AnimationCurve& curve : *curves) {
                switch (curve.property()) {
                    case AnimatedProperty::Translation:
                        translation.add(curve.sample_vec3(c.time), c.weight, lerp3);
                        break;
                    case AnimatedProperty::Scale:
                        scale.add(curve.sample_vec3(c.time), c.weight, lerp3);
                        break;
                    case AnimatedProperty::Rotation:
                        rotation.add(curve.sample_quat(c.time), c.weight, slerp_shortest);
                        break;
                    case AnimatedProperty::MorphWeights: {
                        if (morph_count == 0)
                            break;
                        weights.resize(morph_count * 2);
                        std::span<float> sample(weights.data() + morph_count, morph_count);
                        std::copy_n(morph->weights.begin(), morph_count, sample.begin());
                        curve.sample_weights(c.time, sample);
                        weights_total += c.weight;
                        const float share = c.weight / weights_total;
                        for (std::size_t k = 0; k < morph_count; ++k)
                            weights[k] = share == 1.0f ? sample[k] : weights[k] + (sample[k] - weights[k]) * share;
                        break;
                    }
                }
            }
        }
        if (transform && (translation.set() || rotation.set() || scale.set())) {
            Transform pose = *transform;
            if (translation.set())
                pose.translation = translation.value;
            if (rotation.set())
                pose.rotation = rotation.value;
            if (scale.set())
                pose.scale = scale.value;
            transform.set_if_neq(pose);
        }
        if (morph && weights_total > 0.0f)
            morph.set_if_neq(MorphWeights{std::vector<float>(weights.begin(), weights.begin() + morph_count)});
    });
}

}  // namespace engine
