// Animation sets (the clips one classic model can play) and the clip sources loaded for them on demand.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"

namespace kelvane_game_assets::animation {

// One classic key-frame clip source ("tq" or "kf") as the clip conversion makes it.
struct AnimationClipSourceAsset {};

// An animation of the set's description: the clip name and the clip source's path.
struct AnimationClipSourceEntry {
    std::string name;
    std::string source_path;
};

// A clip of the set whose source has loaded.
struct LoadedAnimationSetClip {
    std::string name;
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
