#include "engine/animation/animation_player.hpp"

#include <cmath>
#include <limits>

namespace engine {
namespace {

std::uint32_t add_saturating(std::uint32_t a, double b) {
    const double sum = static_cast<double>(a) + b;
    constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
    return sum >= kMax ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(sum);
}

}  // namespace

bool ActiveAnimation::is_finished() const {
    switch (repeat.mode) {
        case RepeatAnimation::Mode::Never:
            return completions_ >= 1;
        case RepeatAnimation::Mode::Count:
            return completions_ >= repeat.count;
        case RepeatAnimation::Mode::Forever:
            return false;
    }
    return false;
}

void ActiveAnimation::seek_to(float time) {
    seek_time_ = time;
    last_seek_time_ = time;
}

void ActiveAnimation::replay() {
    seek_to(0.0f);
    elapsed_ = 0.0f;
    completions_ = 0;
}

void ActiveAnimation::advance(float delta, float duration) {
    if (paused || is_finished())
        return;
    elapsed_ += delta;
    last_seek_time_ = seek_time_;
    const float step = delta * speed;
    if (!std::isfinite(step))
        return;
    seek_time_ += step;
    if (!(duration > 0.0f)) {
        // A clip without length completes at every step that moves.
        seek_time_ = 0.0f;
        if (step != 0.0f)
            completions_ = add_saturating(completions_, 1.0);
        return;
    }
    // Whole passes over either end; the position stays inside [0, duration].
    if (seek_time_ >= duration) {
        const double passes = std::floor(static_cast<double>(seek_time_) / duration);
        completions_ = add_saturating(completions_, passes);
        seek_time_ = static_cast<float>(seek_time_ - passes * duration);
    } else if (seek_time_ < 0.0f) {
        const double passes = std::ceil(static_cast<double>(-seek_time_) / duration);
        completions_ = add_saturating(completions_, passes);
        seek_time_ = static_cast<float>(seek_time_ + passes * duration);
    }
    seek_time_ = std::fmin(std::fmax(seek_time_, 0.0f), duration);
    if (is_finished())
        seek_time_ = speed < 0.0f ? 0.0f : duration;
}

ActiveAnimation& AnimationPlayer::start(AnimationNodeIndex node) {
    return active_[node] = ActiveAnimation{};
}

ActiveAnimation& AnimationPlayer::play(AnimationNodeIndex node) {
    return active_[node];
}

void AnimationPlayer::stop(AnimationNodeIndex node) {
    active_.erase(node);
}

void AnimationPlayer::stop_all() {
    active_.clear();
}

const ActiveAnimation* AnimationPlayer::animation(AnimationNodeIndex node) const {
    auto it = active_.find(node);
    return it == active_.end() ? nullptr : &it->second;
}

ActiveAnimation* AnimationPlayer::animation_mut(AnimationNodeIndex node) {
    auto it = active_.find(node);
    return it == active_.end() ? nullptr : &it->second;
}

bool AnimationPlayer::all_finished() const {
    for (const auto& [node, animation] : active_)
        if (!animation.is_finished())
            return false;
    return true;
}

void AnimationPlayer::pause_all() {
    for (auto& [node, animation] : active_)
        animation.paused = true;
}

void AnimationPlayer::resume_all() {
    for (auto& [node, animation] : active_)
        animation.paused = false;
}

}  // namespace engine
