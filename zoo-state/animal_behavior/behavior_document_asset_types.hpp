// What the shared behaviour-task lookups read of a behaviour document: its kind, its behaviours or behaviour sets,
// their task lists, the sets' reference ids, and the names that animate, random-animation and object-node tasks
// carry. The lowering of classic behaviour documents into this form is not part of the zoo state; until a loader
// produces it no document is ever loaded, and every lookup over documents finds nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_zoo_state::animal_behavior {

using kelvane_game_data::stable_id::StableId;

// Plays one animation clip or node ("targetAnim").
struct BehaviorAnimateTask {
    std::string target_anim;
};

// Plays one of several clips ("randomAnims"); the runtime picks the index.
struct BehaviorAnimateRandomTask {
    std::vector<std::string> random_anims;
};

// Targets a node of an object: the catalogue key of the target entity and the node's name, if any.
struct BehaviorObjectNodeTask {
    StableId target_key;
    std::optional<std::string> name;
};

// Any task kind whose fields the shared lookups do not read.
struct BehaviorOtherTask {};

using BehaviorTaskDefinition =
    std::variant<BehaviorOtherTask, BehaviorAnimateTask, BehaviorAnimateRandomTask, BehaviorObjectNodeTask>;

// Absent when the document has no list at that place.
using BehaviorTaskList = std::optional<std::vector<BehaviorTaskDefinition>>;

struct PlainBehavior {
    BehaviorTaskList tasks;
};

// The task lists of "enterBehSet", "useBehSet" and "exitBehSet", in that order.
struct BehaviorSetDefinition {
    BehaviorTaskList enter;
    BehaviorTaskList use;
    BehaviorTaskList exit;
    std::optional<StableId> reference_id;
};

struct PlainBehaviorDocument {
    std::vector<PlainBehavior> behaviors;
};

struct BehaviorSetDocument {
    std::vector<BehaviorSetDefinition> sets;
};

struct BehaviorDocumentAsset {
    std::variant<PlainBehaviorDocument, BehaviorSetDocument> document;
};

}  // namespace kelvane_zoo_state::animal_behavior
