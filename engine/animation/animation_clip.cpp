#include "engine/animation/animation_clip.hpp"

#include <algorithm>
#include <bit>
#include <utility>

namespace engine {

void AnimationClip::add_curve(AnimationTargetId target, AnimationCurve curve) {
    duration_ = std::max(duration_, curve.end_time());
    if (!index_.empty()) {
        if (std::uint32_t at = index_[slot_of(target)]) {
            targets_[at - 1].curves.push_back(std::move(curve));
            return;
        }
    }
    targets_.push_back({target, {}});
    targets_.back().curves.push_back(std::move(curve));
    if (targets_.size() * 2 > index_.size())
        grow_index();
    else
        index_[slot_of(target)] = static_cast<std::uint32_t>(targets_.size());
}

const std::vector<AnimationCurve>* AnimationClip::curves_for(AnimationTargetId target) const {
    if (index_.empty())
        return nullptr;
    const std::uint32_t at = index_[slot_of(target)];
    return at ? &targets_[at - 1].curves : nullptr;
}

std::size_t AnimationClip::slot_of(AnimationTargetId target) const {
    const std::size_t mask = index_.size() - 1;
    // Fibonacci hashing spreads ids whose low bits alone would collide.
    std::size_t slot = static_cast<std::size_t>((AnimationTargetIdHash{}(target)*0x9e3779b97f4a7c15ULL) >>
                                                (64 - std::countr_zero(index_.size()))) &
                       mask;
    while (index_[slot] != 0 && !(targets_[index_[slot] - 1].target == target))
        slot = (slot + 1) & mask;
    return slot;
}

void AnimationClip::grow_index() {
    index_.assign(std::max<std::size_t>(16, std::bit_ceil(targets_.size() * 4)), 0);
    for (std::size_t i = 0; i < targets_.size(); ++i)
        index_[slot_of(targets_[i].target)] = static_cast<std::uint32_t>(i + 1);
}

}  // namespace engine
