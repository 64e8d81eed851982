// What the behaviour auxiliary documents of one lowering request yield: the animal tricks and the fossil puzzle
// manager with its fossil-finding mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions {

struct BehaviorAuxiliaryTrickLevel {
    std::uint16_t min_score = 0;
    std::uint16_t learning_delta = 0;
    // Percentages, 0 to 100 each; not checked against each other.
    std::uint8_t chance_fail_percent = 0;
    std::uint8_t chance_succeed_percent = 0;
    std::uint8_t chance_critical_percent = 0;
    // The stable id of the "gesture" value exactly as written.
    std::optional<kelvane_game_data::stable_id::StableId> gesture_id;
    bool staff_can_train = false;
    bool can_perform = false;

    friend bool operator==(const BehaviorAuxiliaryTrickLevel&, const BehaviorAuxiliaryTrickLevel&) = default;
};

struct TrickPrerequisite {
    kelvane_game_data::stable_id::StableId prerequisite_trick_id;
    std::uint16_t min_score = 0;

    friend bool operator==(const TrickPrerequisite&, const TrickPrerequisite&) = default;
};

struct TrickOutcomeTokenSet {
    kelvane_game_data::stable_id::StableId failure_token_id;
    kelvane_game_data::stable_id::StableId success_token_id;
    kelvane_game_data::stable_id::StableId critical_token_id;

    friend bool operator==(const TrickOutcomeTokenSet&, const TrickOutcomeTokenSet&) = default;
};

// One "FAAITrickData" element; every id is the stable id of the authored text exactly as written.
struct BehaviorAuxiliaryTrick {
    kelvane_game_data::stable_id::StableId trick_id;
    kelvane_game_data::stable_id::StableId display_name_id;
    kelvane_game_data::stable_id::StableId icon_id;
    kelvane_game_data::stable_id::StableId prop_id;
    std::vector<kelvane_game_data::stable_id::StableId> eligible_species_ids;
    std::vector<BehaviorAuxiliaryTrickLevel> levels;
    std::optional<std::string> sort_key;
    std::optional<TrickPrerequisite> prerequisite;
    std::uint16_t difficulty = 0;
    // Signed 16.16 fixed point.
    std::int32_t popularity_multiplier_q16 = 0;
    // Position among the document's "FAAITrickData" elements.
    std::uint32_t document_order = 0;
    std::optional<kelvane_game_data::stable_id::StableId> default_trick_id;
    std::optional<TrickOutcomeTokenSet> outcome_tokens;

    friend bool operator==(const BehaviorAuxiliaryTrick&, const BehaviorAuxiliaryTrick&) = default;
};

struct FossilFindingModeDefinition {
    float min_distance_squared = 0.0F;
    float max_distance_squared = 0.0F;
    float sonar_view_cone_half_angle_cos = 0.0F;
    float dig_distance = 0.0F;

    friend bool operator==(const FossilFindingModeDefinition&, const FossilFindingModeDefinition&) = default;
};

struct PuzzleManagerDefinition {
    // Copied as written.
    std::string puzzle_root;
    std::string entity_root;
    // One id per white-space separated word, in text order, duplicates kept.
    std::vector<kelvane_game_data::stable_id::StableId> placeable_object_ids;
    std::vector<kelvane_game_data::stable_id::StableId> non_placeable_object_ids;
    FossilFindingModeDefinition fossil_finding_mode;

    friend bool operator==(const PuzzleManagerDefinition&, const PuzzleManagerDefinition&) = default;
};

struct BehaviorAuxiliaryDefinitions {
    // Ascending by `trick_id`.
    std::vector<BehaviorAuxiliaryTrick> tricks;
    std::optional<PuzzleManagerDefinition> puzzle_manager;

    friend bool operator==(const BehaviorAuxiliaryDefinitions&, const BehaviorAuxiliaryDefinitions&) = default;
};

}  // namespace kelvane_game_assets::world_definitions
