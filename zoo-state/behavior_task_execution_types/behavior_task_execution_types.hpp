// The behaviour task runtime's state on an actor (animals, guests, staff): the task it executes, the chain of
// enclosing tasks saved when a task entered a nested behaviour set, and the records that wait for the outcome of a
// task action. Data only; the operations live in animal_behavior.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/ecs/entity.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "zoo-state/animal_behavior/behavior_document_asset_types.hpp"

namespace kelvane_zoo_state::behavior_task_execution_types {

using animal_behavior::BehaviorDocumentAsset;
using kelvane_game_data::stable_id::StableId;

// Which task list of the behaviour the task belongs to.
enum class BehaviorTaskPhase : std::uint8_t { Plain = 0, Enter = 1, Use = 2, Exit = 3 };

// Most enclosing tasks an actor can keep saved.
inline constexpr std::uint32_t kBehaviorTaskFrameCapacity = 16;

// One saved or stored task position; also the shape of every stored task reference.
struct BehaviorTaskFrame {
    engine::Handle<BehaviorDocumentAsset> document;
    // Catalogue definition the behaviour was started for.
    StableId definition_id;
    // Behaviour (plain document) or behaviour set (behaviour-set document) in the document.
    std::uint64_t behavior_index = 0;
    // Task in the list that `phase` selects.
    std::uint64_t task_index = 0;
    // Kept by the behaviour runtime; saved and restored, never compared.
    std::uint32_t iteration = 0;
    BehaviorTaskPhase phase = BehaviorTaskPhase::Plain;
};

struct BehaviorTaskExecutionState {
    // The current frame.
    engine::Handle<BehaviorDocumentAsset> document;
    StableId definition_id;
    std::uint64_t behavior_index = 0;
    std::uint64_t task_index = 0;
    std::uint32_t iteration = 0;
    BehaviorTaskPhase phase = BehaviorTaskPhase::Plain;
    // Given by the runtime when it started the current task execution.
    std::uint64_t execution_identity = 0;
    // The entity the current task acts on.
    std::optional<engine::Entity> target;
    // Supplied by the runtime when it rewinds the state.
    std::uint64_t progress = 0;
    // Saved enclosing frames, oldest first; slots at `depth` and above hold no live document handle.
    std::uint32_t depth = 0;
    std::array<BehaviorTaskFrame, kBehaviorTaskFrameCapacity> frames{};
};

// The task a pending record was created for, to recognise it later.
struct BehaviorTaskCompletionStamp {
    BehaviorTaskFrame task;
    std::uint64_t execution_identity = 0;
    std::uint64_t depth = 0;
    std::optional<engine::Entity> target;
};

// As BehaviorTaskCompletionStamp, for pending behaviour transactions, which always name their target.
struct BehaviorTaskTransactionStamp {
    BehaviorTaskFrame task;
    std::uint64_t execution_identity = 0;
    std::uint64_t depth = 0;
    engine::Entity target;
};

// A task of the actor's running behaviour has failed; task executors leave the actor alone until the runtime has
// carried the failure out.
struct PendingBehaviorTaskFailure {};

// The task waits for a dock to complete; `request` is the marker of the Docking issued for it.
struct PendingBehaviorDockingCompletion {
    BehaviorTaskCompletionStamp stamp;
    std::uint64_t request = 0;
};

// The task waits for a move to complete; `request` is the marker of the Destination issued for it.
struct PendingBehaviorMoveCompletion {
    BehaviorTaskCompletionStamp stamp;
    std::uint64_t request = 0;
};

// The task waits for an animation clip to end; `request` identifies the clip request.
struct PendingBehaviorAnimationClipCompletion {
    BehaviorTaskCompletionStamp stamp;
    std::uint64_t request = 0;
};

}  // namespace kelvane_zoo_state::behavior_task_execution_types
