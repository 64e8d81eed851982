// The per-frame work of animation, in PostUpdate before transform propagation: players advance their animations,
// then every AnimationTarget takes the pose its player's clips give it at their seek times.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animation_graph.hpp"
#include "engine/animation/animation_player.hpp"
#include "engine/animation/animation_target.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

enum class AnimationSystems { Evaluate };

// Moves every unpaused animation of every player on by the frame's time, in the clip its graph node names. An
// animation whose graph or clip is not loaded does not move.
void advance_animations(Res<Time<>> time, Res<Assets<AnimationClip>> clips, Res<Assets<AnimationGraph>> graphs,
                        Query<Mut<AnimationPlayer>, const AnimationGraphHandle&> players);

namespace detail {

// One clip's share of a player's pose this frame.
struct ClipContribution {
    const AnimationClip* clip = nullptr;
    float time = 0.0f;
    float weight = 0.0f;
};

struct AnimationScratch {
    std::vector<ClipContribution> contributions;
    // Per player: the range of `contributions` it owns.
    std::unordered_map<Entity, std::pair<std::size_t, std::size_t>> players;
    std::vector<float> weights;
};

}  // namespace detail

// Gives each target the blend of its player's playing clips at their seek times, each clip weighted by its active
// animation's weight times its graph weight. A property no playing clip animates keeps its value; a single clip
// (or a single clip with any positive weight) sets exactly its sampled value. Translation, scale and morph weights
// blend linearly, rotations along the shorter arc. Transforms are written only when the pose differs.
void animate_targets(Res<Assets<AnimationClip>> clips, Res<Assets<AnimationGraph>> graphs,
                     Query<Entity, const AnimationPlayer&, const AnimationGraphHandle&> players,
                     Query<const AnimationTarget&, Opt<Mut<Transform>>, Opt<Mut<MorphWeights>>> targets,
                     Local<detail::AnimationScratch> scratch);

}  // namespace engine
