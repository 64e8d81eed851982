#include "game-assets/animation/kfm_animation_transitions.hpp"

#include <fmt/format.h>

namespace kelvane_game_assets::animation {

std::optional<KfmTransition> next_kfm_transition(KfmTransitionWalk& walk) {
    while (walk.animation < walk.animations.size() &&
           walk.transition >= walk.animations[walk.animation].transitions.size()) {
        ++walk.animation;
        walk.transition = 0;
    }
    if (walk.animation >= walk.animations.size())
        return std::nullopt;

    const KfmAnimation& source = walk.animations[walk.animation];
    const KfmAuthoredTransition& authored = source.transitions[walk.transition];
    ++walk.transition;
    for (const KfmAnimation& target : walk.animations) {
        if (target.event_code == authored.target_event_code)
            return KfmTransition{source.name, target.name, {}, {{"blend", authored.duration}}};
    }
    *walk.failure_slot = KfmTransitionError{fmt::format(
        "invalid KFM {}: {}", walk.path,
        fmt::format("animation {} transitions to missing event code {}", source.name, authored.target_event_code))};
    // Ends the walk: nothing is yielded after a failure.
    walk.animation = walk.animations.size();
    return std::nullopt;
}

tl::expected<std::vector<KfmTransition>, KfmTransitionError> walk_kfm_transitions(
    std::span<const KfmAnimation> animations, std::string_view path) {
    std::optional<KfmTransitionError> failure;
    KfmTransitionWalk walk{animations, path, &failure};
    std::vector<KfmTransition> transitions;
    while (auto transition = next_kfm_transition(walk))
        transitions.push_back(std::move(*transition));
    if (failure)
        return tl::unexpected(std::move(*failure));
    return transitions;
}

}  // namespace kelvane_game_assets::animation
