#include "zoo-state/animal_behavior/behavior_task_frames_and_document_lookups.hpp"

#include <utility>
#include <vector>

namespace kelvane_zoo_state::animal_behavior {
namespace {

using behavior_task_execution_types::kBehaviorTaskFrameCapacity;

// Strong handles are compared by slot id, weak ones by their id; a strong and a weak handle never match.
bool same_document(const engine::Handle<BehaviorDocumentAsset>& a, const engine::Handle<BehaviorDocumentAsset>& b) {
    return a.is_strong() == b.is_strong() && a.id() == b.id();
}

BehaviorTaskFrame current_frame(const BehaviorTaskExecutionState& state) {
    return BehaviorTaskFrame{state.document,   state.definition_id, state.behavior_index,
                             state.task_index, state.iteration,     state.phase};
}

bool same_task(const BehaviorTaskFrame& frame, const BehaviorTaskFrame& reference) {
    return frame.definition_id == reference.definition_id && same_document(frame.document, reference.document) &&
           frame.behavior_index == reference.behavior_index && frame.phase == reference.phase &&
           frame.task_index == reference.task_index;
}

const BehaviorTaskList* task_list(const BehaviorDocumentAsset& document, std::uint64_t behavior_index,
                                  BehaviorTaskPhase phase) {
    if (phase == BehaviorTaskPhase::Plain) {
        const auto* plain = std::get_if<PlainBehaviorDocument>(&document.document);
        if (!plain || behavior_index >= plain->behaviors.size())
            return nullptr;
        return &plain->behaviors[behavior_index].tasks;
    }
    const auto* sets = std::get_if<BehaviorSetDocument>(&document.document);
    if (!sets || behavior_index >= sets->sets.size())
        return nullptr;
    const BehaviorSetDefinition& set = sets->sets[behavior_index];
    switch (phase) {
        case BehaviorTaskPhase::Enter:
            return &set.enter;
        case BehaviorTaskPhase::Use:
            return &set.use;
        case BehaviorTaskPhase::Exit:
            return &set.exit;
        case BehaviorTaskPhase::Plain:
            break;
    }
    return nullptr;
}

const StableId& s_prop_key() {
    static const StableId key = kelvane_game_data::stable_id::stable_id_from_name("s_prop");
    return key;
}

}  // namespace

bool push_behavior_task_frame(BehaviorTaskExecutionState& state, BehaviorTaskFrame frame) {
    if (state.depth >= kBehaviorTaskFrameCapacity)
        return false;
    state.frames[state.depth] = std::move(frame);
    ++state.depth;
    return true;
}

void rewind_behavior_task_state_to_frame(BehaviorTaskExecutionState& state, const BehaviorTaskFrame& frame,
                                         std::uint64_t depth, std::uint64_t progress) {
    if (depth < state.depth) {
        for (std::uint64_t i = depth; i < state.depth; ++i)
            state.frames[i].document = {};
        state.depth = static_cast<std::uint32_t>(depth);
    }
    state.definition_id = frame.definition_id;
    state.document = frame.document;
    state.phase = frame.phase;
    state.behavior_index = frame.behavior_index;
    state.task_index = frame.task_index;
    state.iteration = frame.iteration;
    state.progress = progress;
}

bool behavior_task_reference_is_current(const BehaviorTaskExecutionState& state, const BehaviorTaskFrame& reference,
                                        std::uint64_t depth) {
    if (depth > state.depth)
        return false;
    if (depth == state.depth)
        return same_task(current_frame(state), reference);
    return same_task(state.frames[depth], reference);
}

bool pending_behavior_completion_matches_task(const BehaviorTaskCompletionStamp& stamp,
                                              const BehaviorTaskExecutionState& state) {
    return stamp.execution_identity == state.execution_identity && stamp.target == state.target &&
           stamp.depth == state.depth && behavior_task_reference_is_current(state, stamp.task, state.depth);
}

bool pending_behavior_transaction_matches_task(const BehaviorTaskTransactionStamp& stamp,
                                               const BehaviorTaskExecutionState& state) {
    return stamp.execution_identity == state.execution_identity && state.target && *state.target == stamp.target &&
           stamp.depth == state.depth && behavior_task_reference_is_current(state, stamp.task, state.depth);
}

const BehaviorTaskDefinition* current_behavior_task_definition(const BehaviorDocumentAsset& document,
                                                               const BehaviorTaskExecutionState& state) {
    const BehaviorTaskList* list = task_list(document, state.behavior_index, state.phase);
    if (!list || !*list || state.task_index >= (*list)->size())
        return nullptr;
    return &(**list)[state.task_index];
}

std::optional<StableId> behavior_set_reference_id(const engine::Assets<BehaviorDocumentAsset>& documents,
                                                  const engine::Handle<BehaviorDocumentAsset>& document,
                                                  std::uint64_t behavior_index, BehaviorTaskPhase phase) {
    if (phase == BehaviorTaskPhase::Plain)
        return std::nullopt;
    const BehaviorDocumentAsset* loaded = documents.get(document.id());
    if (!loaded)
        return std::nullopt;
    const auto* sets = std::get_if<BehaviorSetDocument>(&loaded->document);
    if (!sets || behavior_index >= sets->sets.size())
        return std::nullopt;
    return sets->sets[behavior_index].reference_id;
}

std::optional<StableId> innermost_behavior_set_reference_id(const BehaviorTaskExecutionState& state,
                                                            const engine::Assets<BehaviorDocumentAsset>& documents) {
    if (auto id = behavior_set_reference_id(documents, state.document, state.behavior_index, state.phase))
        return id;
    for (std::uint32_t i = state.depth; i-- > 0;) {
        const BehaviorTaskFrame& frame = state.frames[i];
        if (auto id = behavior_set_reference_id(documents, frame.document, frame.behavior_index, frame.phase))
            return id;
    }
    return std::nullopt;
}

std::optional<std::string_view> resolve_attachment_node_name(const AttachmentNodeNameSelector& selector,
                                                             const BehaviorTaskDefinition& task) {
    const bool single = std::holds_alternative<AttachmentNodeNameSingle>(selector);
    if (const auto* animate = std::get_if<BehaviorAnimateTask>(&task))
        return single ? std::optional<std::string_view>(animate->target_anim) : std::nullopt;
    if (const auto* random = std::get_if<BehaviorAnimateRandomTask>(&task)) {
        const auto* indexed = std::get_if<AttachmentNodeNameIndexed>(&selector);
        if (!indexed || indexed->index >= random->random_anims.size())
            return std::nullopt;
        return random->random_anims[indexed->index];
    }
    if (const auto* node = std::get_if<BehaviorObjectNodeTask>(&task)) {
        if (!single || node->target_key != s_prop_key() || !node->name)
            return std::nullopt;
        return *node->name;
    }
    return std::nullopt;
}

}  // namespace kelvane_zoo_state::animal_behavior
