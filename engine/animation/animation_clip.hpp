// An animation clip asset: the curves of every node it animates, keyed by the node's AnimationTargetId, and the
// clip's length. A clip is shared by every player whose tree has nodes with those ids.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/animation/animation_curve.hpp"
#include "engine/animation/animation_target_id.hpp"

namespace engine {

// The curves of one animated node, in the order they were added.
struct AnimationTargetCurves {
    AnimationTargetId target;
    std::vector<AnimationCurve> curves;
};

class AnimationClip {
public:
    // Adds a curve for `target`; the clip's duration grows to cover the curve's last keyframe.
    void add_curve(AnimationTargetId target, AnimationCurve curve);

    // The curves of `target` in the order they were added, or null when the clip does not animate it.
    const std::vector<AnimationCurve>* curves_for(AnimationTargetId target) const;
    // Every animated node, in the order each was first given a curve.
    std::span<const AnimationTargetCurves> curves() const { return targets_; }

    // Seconds: the latest keyframe time of any curve, and never negative.
    float duration() const { return duration_; }

private:
    // The slot of `target` in the open-addressed index: its own, or the empty one where it would go.
    std::size_t slot_of(AnimationTargetId target) const;
    void grow_index();

    std::vector<AnimationTargetCurves> targets_;
    // Power-of-two table probed linearly; 0 is empty, else an index into targets_ plus one. Every evaluated node
    // looks its curves up here each frame, so it stays flat.
    std::vector<std::uint32_t> index_;
    float duration_ = 0.0f;
};

}  // namespace engine
