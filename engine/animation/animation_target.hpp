// The components of an animated node: which player drives it and under which id, and the morph weights that
// weight curves animate.
#pragma once

#include <vector>

#include "engine/animation/animation_target_id.hpp"
#include "engine/ecs/entity.hpp"

namespace engine {

// On each animated node: its id within the animated tree (AnimationTargetId::from_names of the names from the
// animated root down to the node) and the entity whose AnimationPlayer drives it.
struct AnimationTarget {
    AnimationTargetId id;
    Entity player;
    friend bool operator==(const AnimationTarget&, const AnimationTarget&) = default;
};

// The weights of a mesh's morph targets.
struct MorphWeights {
    std::vector<float> weights;
    friend bool operator==(const MorphWeights&, const MorphWeights&) = default;
};

}  // namespace engine
