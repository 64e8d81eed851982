// Transitions of a key-frame model file: each authored transition names its target by event code; resolved, it
// joins two named animations with its blend duration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace kelvane_game_assets::animation {

struct KfmAuthoredTransition {
    // What follows "DURATION " among the transition's fields, as written; "0" when it has none.
    std::string duration = "0";
    std::uint32_t target_event_code = 0;
};

struct KfmAnimation {
    std::string name;
    std::uint32_t event_code = 0;
    std::vector<KfmAuthoredTransition> transitions;
};

struct KfmTransition {
    std::string source_animation;
    std::string target_animation;
    std::vector<std::string> animations;
    // Exactly one pair: "blend" and the duration text.
    std::vector<std::pair<std::string, std::string>> parameters;

    friend bool operator==(const KfmTransition&, const KfmTransition&) = default;
};

// An invalid-data failure of the file.
struct KfmTransitionError {
    std::string message;

    friend bool operator==(const KfmTransitionError&, const KfmTransitionError&) = default;
};

// The walk over every animation's transitions, animations in file order, each one's transitions in file order.
struct KfmTransitionWalk {
    std::span<const KfmAnimation> animations;
    std::string_view path;
    std::optional<KfmTransitionError>* failure_slot = nullptr;
    std::size_t animation = 0;
    std::size_t transition = 0;
};

// The next resolved transition, or none at the end; a target code that no animation has stores
// "invalid KFM {path}: animation {name} transitions to missing event code {code}" in the slot and ends the walk.
std::optional<KfmTransition> next_kfm_transition(KfmTransitionWalk& walk);

// Every transition in order, or the first failure.
tl::expected<std::vector<KfmTransition>, KfmTransitionError> walk_kfm_transitions(
    std::span<const KfmAnimation> animations, std::string_view path);

}  // namespace kelvane_game_assets::animation
