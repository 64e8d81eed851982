// An animation clip asset: the curves of every node it animates, keyed by the node's AnimationTargetId, and the
// clip's length. A clip is shared by every player whose tree has nodes with those ids.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/animation/animation_curve.hpp"
#include "engine/animation/animation_target_id.hpp"

namespace engine {

class AnimationClip {
public:
    using Curves = std::unordered_map<AnimationTargetId, std::vector<AnimationCurve>, AnimationTargetIdHash>;

    // Adds a curve for `target`; the clip's duration grows to cover the curve's last keyframe.
    void add_curve(AnimationTargetId target, AnimationCurve curve);

    // The curves of `target` in the order they were added, or null when the clip does not animate it.
    const std::vector<AnimationCurve>* curves_for(AnimationTargetId target) const;
    const Curves& curves() const { return curves_; }

    // Seconds: the latest keyframe time of any curve, and never negative.
    float duration() const { return duration_; }

private:
    Curves curves_;
    float duration_ = 0.0f;
};

}  // namespace engine
