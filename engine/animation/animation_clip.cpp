#include "engine/animation/animation_clip.hpp"

#include <algorithm>
#include <utility>

namespace engine {

void AnimationClip::add_curve(AnimationTargetId target, AnimationCurve curve) {
    duration_ = std::max(duration_, curve.end_time());
    curves_[target].push_back(std::move(curve));
}

const std::vector<AnimationCurve>* AnimationClip::curves_for(AnimationTargetId target) const {
    auto it = curves_.find(target);
    return it == curves_.end() ? nullptr : &it->second;
}

}  // namespace engine
