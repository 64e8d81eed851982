// The operations the behaviour actions of animals, guests, staff and the economy call on an actor's behaviour task
// state: saving and rewinding enclosing task frames, recognising whether a stored task reference or a pending
// record still belongs to the running task, and finding the task definition, behaviour-set reference ids and
// clip or node names in the behaviour documents. Misses are plain false or none; nothing logs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "zoo-state/animal_behavior/behavior_document_asset_types.hpp"
#include "zoo-state/behavior_task_execution_types/behavior_task_execution_types.hpp"

namespace kelvane_zoo_state::animal_behavior {

using behavior_task_execution_types::BehaviorTaskCompletionStamp;
using behavior_task_execution_types::BehaviorTaskExecutionState;
using behavior_task_execution_types::BehaviorTaskFrame;
using behavior_task_execution_types::BehaviorTaskPhase;
using behavior_task_execution_types::BehaviorTaskTransactionStamp;

// Which name of a task an attachment or clip completion asks for: the task's one name, or the n-th of its list.
struct AttachmentNodeNameSingle {};
struct AttachmentNodeNameIndexed {
    std::uint64_t index = 0;
};
using AttachmentNodeNameSelector = std::variant<AttachmentNodeNameSingle, AttachmentNodeNameIndexed>;

// Saves `frame` as the innermost enclosing frame. False when 16 frames are saved already; the frame (and the
// document reference it holds) is then dropped.
bool push_behavior_task_frame(BehaviorTaskExecutionState& state, BehaviorTaskFrame frame);

// Pops saved frames down to `depth` (releasing their documents) and makes `frame` the current one; `progress` is
// stored as given. A depth at or above the saved count pops nothing.
void rewind_behavior_task_state_to_frame(BehaviorTaskExecutionState& state, const BehaviorTaskFrame& frame,
                                         std::uint64_t depth, std::uint64_t progress);

// Whether `reference` names the task of the frame at `depth`: the current frame when depth equals the saved count,
// else that saved frame. The iteration is not compared; a strong and a weak document handle never match.
bool behavior_task_reference_is_current(const BehaviorTaskExecutionState& state, const BehaviorTaskFrame& reference,
                                        std::uint64_t depth);

// Whether a pending completion still belongs to the running task (same execution, target, depth and task).
bool pending_behavior_completion_matches_task(const BehaviorTaskCompletionStamp& stamp,
                                              const BehaviorTaskExecutionState& state);

// As pending_behavior_completion_matches_task, but a state without a target never matches.
bool pending_behavior_transaction_matches_task(const BehaviorTaskTransactionStamp& stamp,
                                               const BehaviorTaskExecutionState& state);

// The task definition the current frame points at in `document` (the document the state's handle names), or
// nullptr when the phase does not fit the document's kind or an index is out of range.
const BehaviorTaskDefinition* current_behavior_task_definition(const BehaviorDocumentAsset& document,
                                                               const BehaviorTaskExecutionState& state);

// The reference id of the behaviour set at `behavior_index` of the loaded document `document` names, or none (plain
// phase, document not loaded, plain document, index out of range, set without an id).
std::optional<StableId> behavior_set_reference_id(const engine::Assets<BehaviorDocumentAsset>& documents,
                                                  const engine::Handle<BehaviorDocumentAsset>& document,
                                                  std::uint64_t behavior_index, BehaviorTaskPhase phase);

// The reference id of the innermost behaviour set on the frame chain: the current frame's, else the saved frames'
// from the most recent to the oldest.
std::optional<StableId> innermost_behavior_set_reference_id(const BehaviorTaskExecutionState& state,
                                                            const engine::Assets<BehaviorDocumentAsset>& documents);

// The node or clip name `task` designates for `selector`: an animate task's clip (single), the index-th clip of a
// random-animation task (indexed), or the node an object-node task names on the "s_prop" entity (single).
std::optional<std::string_view> resolve_attachment_node_name(const AttachmentNodeNameSelector& selector,
                                                             const BehaviorTaskDefinition& task);

}  // namespace kelvane_zoo_state::animal_behavior
