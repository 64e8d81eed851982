// The animation player of an animated tree's root: which nodes of its graph play, and for each its position in the
// clip (seek time), speed, weight, repeat mode and pause. Each frame in PostUpdate the player's unpaused animations
// advance by the frame's time and every AnimationTarget naming the player is given the blended pose.
#pragma once

#include <cstdint>
#include <map>

#include "engine/animation/animation_graph.hpp"

namespace engine {

struct RepeatAnimation {
    enum class Mode : std::uint8_t { Never, Count, Forever };
    Mode mode = Mode::Never;
    std::uint32_t count = 1;  // plays in all, for Count

    static constexpr RepeatAnimation never() { return {Mode::Never, 1}; }
    static constexpr RepeatAnimation times(std::uint32_t n) { return {Mode::Count, n}; }
    static constexpr RepeatAnimation forever() { return {Mode::Forever, 0}; }
    friend bool operator==(const RepeatAnimation&, const RepeatAnimation&) = default;
};

class ActiveAnimation {
public:
    float weight = 1.0f;
    float speed = 1.0f;  // clip seconds per second of the frame clock; negative plays backwards
    RepeatAnimation repeat = RepeatAnimation::never();
    bool paused = false;

    // The position in the clip, seconds, and the position before the latest advance or seek.
    float seek_time() const { return seek_time_; }
    float last_seek_time() const { return last_seek_time_; }
    // Seconds of frame time this animation has advanced through (not scaled by speed).
    float elapsed() const { return elapsed_; }
    // Times the clip has reached its end (its start when playing backwards).
    std::uint32_t completions() const { return completions_; }
    // True once the repeat mode's plays are done; a finished animation keeps its last pose.
    bool is_finished() const;

    // Jumps to `time` seconds: seek time and last seek time both become `time`, so no time is seen to pass.
    void seek_to(float time);
    // Back to the start of the clip with no completions.
    void replay();

    // Moves the position on by `delta` seconds of frame time in a clip of `duration` seconds, wrapping (and counting
    // completions) at the ends while the repeat mode allows, then holding at the end. Paused or finished, nothing
    // moves.
    void advance(float delta, float duration);

private:
    float seek_time_ = 0.0f;
    float last_seek_time_ = 0.0f;
    float elapsed_ = 0.0f;
    std::uint32_t completions_ = 0;
};

class AnimationPlayer {
public:
    using Active = std::map<AnimationNodeIndex, ActiveAnimation>;

    // Plays `node` from the start (weight 1, nothing elapsed, no completions), replacing its current play.
    ActiveAnimation& start(AnimationNodeIndex node);
    // Plays `node` unless it already plays, and returns its animation.
    ActiveAnimation& play(AnimationNodeIndex node);
    void stop(AnimationNodeIndex node);
    void stop_all();

    const ActiveAnimation* animation(AnimationNodeIndex node) const;
    ActiveAnimation* animation_mut(AnimationNodeIndex node);
    bool is_playing_animation(AnimationNodeIndex node) const { return active_.contains(node); }
    bool all_finished() const;
    void pause_all();
    void resume_all();

    // In node order.
    const Active& playing_animations() const { return active_; }
    Active& playing_animations_mut() { return active_; }

private:
    Active active_;
};

}  // namespace engine
