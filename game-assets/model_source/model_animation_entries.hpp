// The "animation" children of a classic model-description document: the clip file, the name under which the
// model plays it, and its playback settings.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game-assets/source_document/source_node_cursor.hpp"

namespace kelvane_game_assets::model_source {

struct ModelAnimationEntry {
    std::string anim_name;
    // The archive lookup key of the clip file.
    std::string clip_path;
    // Every attribute whose name (ignoring ASCII case) is not one of the known ones, in document order.
    std::vector<std::pair<std::string, std::string>> other_attributes;
    std::optional<float> anim_speed;
    std::optional<float> yaw_speed;
    std::optional<float> pitch_speed;
    std::optional<float> roll_speed;
    std::optional<bool> load;
    std::optional<bool> explicit_use_only;
    std::optional<bool> resolve_unit_collisions;
    std::optional<bool> ground_fit_rotation;
    std::optional<bool> allow_spine_bending;

    friend bool operator==(const ModelAnimationEntry&, const ModelAnimationEntry&) = default;
};

// The next element named "animation" (any case) that has both an "animName" and an "anim" attribute, read into an
// entry; none when the nodes are exhausted. Never fails.
std::optional<ModelAnimationEntry> next_model_animation_entry(source_document::SourceNodeCursor& cursor);

}  // namespace kelvane_game_assets::model_source
