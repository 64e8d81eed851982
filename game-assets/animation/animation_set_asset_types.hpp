// Animation sets (the clips one classic model can play) and the clip sources loaded for them on demand.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"

namespace kelvane_game_assets::animation {

// One classic key-frame clip source ("tq" or "kf") as the clip conversion makes it.
struct AnimationClipSourceAsset {};

// How the model plays one clip, as the set's description defines it; what the definition leaves out is absent.
struct AnimationClipSettings {
    std::optional<float> speed;
    std::optional<bool> load;
    std::optional<bool> explicit_use_only;
    std::optional<bool> resolve_unit_collisions;
    std::optional<bool> ground_fit_rotation;
    std::optional<bool> allow_spine_bending;
    std::optional<float> yaw_speed;
    std::optional<float> pitch_speed;
    std::optional<float> roll_speed;
    // The definition's other attributes as (name, value), in document order.
    std::vector<std::pair<std::string, std::string>> other_attributes;

    friend bool operator==(const AnimationClipSettings&, const AnimationClipSettings&) = default;
};

// An animation of the set's description: the clip name, the clip source's path and its settings.
struct AnimationClipSourceEntry {
    std::string name;
    std::string source_path;
    AnimationClipSettings settings;
};

// A clip of the set whose source has loaded, with the settings of its definition.
struct LoadedAnimationSetClip {
    std::string name;
    AnimationClipSettings settings;
    engine::Handle<AnimationClipSourceAsset> source;
};

struct AnimationSetAsset {
    std::vector<LoadedAnimationSetClip> loaded_clips;
    std::vector<AnimationClipSourceEntry> clip_sources;
    // Requested clips whose sources are still loading, in request order.
    std::vector<std::pair<std::string, engine::Handle<AnimationClipSourceAsset>>> pending_clips;
    // Names whose clip source failed to load or does not exist.
    std::vector<std::string> failed_clips;
};

}  // namespace kelvane_game_assets::animation
