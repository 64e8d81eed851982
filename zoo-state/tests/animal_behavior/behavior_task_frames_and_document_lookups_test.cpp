#include "zoo-state/animal_behavior/behavior_task_frames_and_document_lookups.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvane_zoo_state::animal_behavior {
namespace {

using behavior_task_execution_types::kBehaviorTaskFrameCapacity;
using kelvane_game_data::stable_id::stable_id_from_name;
using DocumentHandle = engine::Handle<BehaviorDocumentAsset>;

StableId id(const char* name) {
    return stable_id_from_name(name);
}

BehaviorTaskList tasks(std::vector<BehaviorTaskDefinition> list) {
    return list;
}

// A plain document with one behaviour of two tasks, and a set document whose first set carries an id and
// whose second has none.
BehaviorDocumentAsset plain_document() {
    return {PlainBehaviorDocument{{PlainBehavior{tasks({BehaviorOtherTask{}, BehaviorAnimateTask{"eat"}})}}}};
}
BehaviorDocumentAsset set_document() {
    return {BehaviorSetDocument{{
        BehaviorSetDefinition{tasks({BehaviorAnimateTask{"enter"}}),
                              tasks({BehaviorAnimateTask{"use0"}, BehaviorAnimateTask{"use1"}}), std::nullopt,
                              id("set zero")},
        BehaviorSetDefinition{std::nullopt, tasks({}), tasks({BehaviorAnimateTask{"exit"}}), std::nullopt},
    }}};
}

class BehaviorTaskFrames : public ::testing::Test {
protected:
    std::shared_ptr<engine::AssetHandleProvider> provider = std::make_shared<engine::AssetHandleProvider>(
        engine::type_id<BehaviorDocumentAsset>(), "BehaviorDocumentAsset");
    engine::Assets<BehaviorDocumentAsset> documents{provider};

    // Whether the last strong handle of `handle`'s document has gone.
    bool released(engine::AssetId<BehaviorDocumentAsset> asset) {
        const auto dropped = provider->take_dropped();
        return std::find(dropped.begin(), dropped.end(), asset.untyped()) != dropped.end();
    }

    static BehaviorTaskFrame frame(DocumentHandle document, std::uint64_t behavior, std::uint64_t task,
                                   BehaviorTaskPhase phase = BehaviorTaskPhase::Plain, std::uint32_t iteration = 0) {
        return BehaviorTaskFrame{std::move(document), id("lion"), behavior, task, iteration, phase};
    }
    static void make_current(BehaviorTaskExecutionState& state, const BehaviorTaskFrame& f) {
        rewind_behavior_task_state_to_frame(state, f, state.depth, state.progress);
    }
};

TEST_F(BehaviorTaskFrames, PushRefusesTheSeventeenthFrameAndReleasesItsDocument) {
    BehaviorTaskExecutionState state;
    const DocumentHandle kept = documents.add(plain_document());
    for (std::uint32_t i = 0; i < kBehaviorTaskFrameCapacity; ++i)
        ASSERT_TRUE(push_behavior_task_frame(state, frame(kept, i, 0)));
    EXPECT_EQ(state.depth, 16u);
    EXPECT_EQ(state.frames[15].behavior_index, 15u);

    DocumentHandle refused = documents.add(plain_document());
    const auto refused_id = refused.id();
    EXPECT_FALSE(push_behavior_task_frame(state, frame(std::move(refused), 99, 0)));
    EXPECT_EQ(state.depth, 16u);
    EXPECT_TRUE(released(refused_id));
}

TEST_F(BehaviorTaskFrames, RewindPopsSavedFramesAndReplacesTheCurrentOne) {
    struct Case {
        std::uint64_t depth;
        std::uint32_t depth_after;
        bool popped_document_released;
    };
    const std::vector<Case> cases{{1, 1, true}, {0, 0, true}, {2, 2, false}, {5, 2, false}};
    for (const Case& c : cases) {
        BehaviorTaskExecutionState state;
        const DocumentHandle outer = documents.add(set_document());
        DocumentHandle inner = documents.add(set_document());
        const auto inner_id = inner.id();
        push_behavior_task_frame(state, frame(outer, 0, 0, BehaviorTaskPhase::Use));
        push_behavior_task_frame(state, frame(std::move(inner), 1, 0, BehaviorTaskPhase::Exit));
        state.document = outer;

        const DocumentHandle resumed = documents.add(plain_document());
        rewind_behavior_task_state_to_frame(state, frame(resumed, 0, 1, BehaviorTaskPhase::Plain, 7), c.depth, 42);

        EXPECT_EQ(state.depth, c.depth_after) << c.depth;
        EXPECT_EQ(released(inner_id), c.popped_document_released) << c.depth;
        EXPECT_TRUE(state.document == resumed && state.document.is_strong()) << c.depth;
        EXPECT_EQ(state.task_index, 1u);
        EXPECT_EQ(state.iteration, 7u);
        EXPECT_EQ(state.phase, BehaviorTaskPhase::Plain);
        EXPECT_EQ(state.definition_id, id("lion"));
        EXPECT_EQ(state.progress, 42u);
        for (std::uint32_t i = state.depth; i < kBehaviorTaskFrameCapacity; ++i)
            EXPECT_FALSE(state.frames[i].document.is_strong()) << c.depth << " slot " << i;
    }
}

TEST_F(BehaviorTaskFrames, AReferenceIsCurrentOnlyForTheSameTaskOfTheSameDocumentAtThatDepth) {
    const DocumentHandle doc = documents.add(set_document());
    const DocumentHandle other = documents.add(set_document());
    BehaviorTaskExecutionState state;
    push_behavior_task_frame(state, frame(doc, 0, 2, BehaviorTaskPhase::Enter));
    make_current(state, frame(doc, 1, 3, BehaviorTaskPhase::Use, 5));

    struct Case {
        std::string name;
        BehaviorTaskFrame reference;
        std::uint64_t depth;
        bool current;
    };
    BehaviorTaskFrame other_definition = frame(doc, 1, 3, BehaviorTaskPhase::Use);
    other_definition.definition_id = id("tiger");
    const std::vector<Case> cases{
        {"current frame", frame(doc, 1, 3, BehaviorTaskPhase::Use), 1, true},
        {"differs only in iteration", frame(doc, 1, 3, BehaviorTaskPhase::Use, 99), 1, true},
        {"saved frame", frame(doc, 0, 2, BehaviorTaskPhase::Enter), 0, true},
        {"current frame at the saved depth", frame(doc, 1, 3, BehaviorTaskPhase::Use), 0, false},
        {"depth above the saved count", frame(doc, 1, 3, BehaviorTaskPhase::Use), 2, false},
        {"weak handle to the same document", frame(doc.clone_weak(), 1, 3, BehaviorTaskPhase::Use), 1, false},
        {"another document", frame(other, 1, 3, BehaviorTaskPhase::Use), 1, false},
        {"another definition", other_definition, 1, false},
        {"another behaviour", frame(doc, 0, 3, BehaviorTaskPhase::Use), 1, false},
        {"another phase", frame(doc, 1, 3, BehaviorTaskPhase::Exit), 1, false},
        {"another task", frame(doc, 1, 4, BehaviorTaskPhase::Use), 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(behavior_task_reference_is_current(state, c.reference, c.depth), c.current) << c.name;

    // Two weak handles by the same id match each other.
    const DocumentHandle fixed = DocumentHandle::weak(engine::AssetId<BehaviorDocumentAsset>::uuid(1, 2));
    make_current(state, frame(fixed, 0, 0));
    EXPECT_TRUE(behavior_task_reference_is_current(state, frame(fixed, 0, 0), 1));
}

TEST_F(BehaviorTaskFrames, PendingRecordsMatchOnlyTheirOwnExecutionTargetAndDepth) {
    const DocumentHandle doc = documents.add(plain_document());
    const engine::Entity keeper{3, 1};
    const engine::Entity other{4, 1};
    const BehaviorTaskFrame task = frame(doc, 0, 1);

    struct Case {
        std::string name;
        std::optional<engine::Entity> state_target;
        std::optional<engine::Entity> stamp_target;  // the transaction stamp's target when present
        std::uint64_t stamp_identity, stamp_depth;
        bool completion_matches, transaction_matches;
    };
    const std::vector<Case> cases{
        {"same task and target", keeper, keeper, 9, 0, true, true},
        {"both without a target", std::nullopt, std::nullopt, 9, 0, true, false},
        {"target gained since", keeper, std::nullopt, 9, 0, false, true},
        {"target lost since", std::nullopt, keeper, 9, 0, false, false},
        {"another target", keeper, other, 9, 0, false, false},
        {"another execution", keeper, keeper, 8, 0, false, false},
        {"another depth", keeper, keeper, 9, 1, false, false},
    };
    for (const Case& c : cases) {
        BehaviorTaskExecutionState state;
        make_current(state, task);
        state.execution_identity = 9;
        state.target = c.state_target;
        const BehaviorTaskCompletionStamp completion{task, c.stamp_identity, c.stamp_depth, c.stamp_target};
        EXPECT_EQ(pending_behavior_completion_matches_task(completion, state), c.completion_matches) << c.name;
        // A transaction stamp always names an entity: the keeper stands where the completion has none.
        const BehaviorTaskTransactionStamp transaction{task, c.stamp_identity, c.stamp_depth,
                                                       c.stamp_target.value_or(keeper)};
        EXPECT_EQ(pending_behavior_transaction_matches_task(transaction, state), c.transaction_matches) << c.name;
    }

    // The task moved on: neither record matches.
    BehaviorTaskExecutionState state;
    make_current(state, frame(doc, 0, 2));
    state.execution_identity = 9;
    state.target = keeper;
    EXPECT_FALSE(pending_behavior_completion_matches_task({task, 9, 0, keeper}, state));
    EXPECT_FALSE(pending_behavior_transaction_matches_task({task, 9, 0, keeper}, state));
}

TEST_F(BehaviorTaskFrames, FindsTheCurrentTaskDefinitionOnlyWhereThePhaseFitsTheDocument) {
    const BehaviorDocumentAsset plain = plain_document();
    const BehaviorDocumentAsset sets = set_document();
    struct Case {
        std::string name;
        const BehaviorDocumentAsset* document;
        std::uint64_t behavior, task;
        BehaviorTaskPhase phase;
        std::optional<std::string> clip;  // the animate task found; "" for another kind; none for nothing
    };
    const std::vector<Case> cases{
        {"plain task", &plain, 0, 1, BehaviorTaskPhase::Plain, "eat"},
        {"plain task of another kind", &plain, 0, 0, BehaviorTaskPhase::Plain, ""},
        {"plain task out of range", &plain, 0, 2, BehaviorTaskPhase::Plain, std::nullopt},
        {"plain behaviour out of range", &plain, 1, 0, BehaviorTaskPhase::Plain, std::nullopt},
        {"enter phase against a plain document", &plain, 0, 0, BehaviorTaskPhase::Enter, std::nullopt},
        {"plain phase against a set document", &sets, 0, 0, BehaviorTaskPhase::Plain, std::nullopt},
        {"enter list", &sets, 0, 0, BehaviorTaskPhase::Enter, "enter"},
        {"use list", &sets, 0, 1, BehaviorTaskPhase::Use, "use1"},
        {"exit list", &sets, 1, 0, BehaviorTaskPhase::Exit, "exit"},
        {"absent list", &sets, 0, 0, BehaviorTaskPhase::Exit, std::nullopt},
        {"empty list", &sets, 1, 0, BehaviorTaskPhase::Use, std::nullopt},
        {"set out of range", &sets, 2, 0, BehaviorTaskPhase::Enter, std::nullopt},
    };
    for (const Case& c : cases) {
        BehaviorTaskExecutionState state;
        state.behavior_index = c.behavior;
        state.task_index = c.task;
        state.phase = c.phase;
        const BehaviorTaskDefinition* found = current_behavior_task_definition(*c.document, state);
        std::optional<std::string> clip;
        if (found)
            clip = std::holds_alternative<BehaviorAnimateTask>(*found)
                       ? std::get<BehaviorAnimateTask>(*found).target_anim
                       : "";
        EXPECT_EQ(clip, c.clip) << c.name;
    }
}

TEST_F(BehaviorTaskFrames, FindsBehaviourSetReferenceIdsThroughTheDocumentStore) {
    const DocumentHandle sets = documents.add(set_document());
    const DocumentHandle plain = documents.add(plain_document());
    const auto fixed_id = engine::AssetId<BehaviorDocumentAsset>::uuid(5, 6);
    documents.insert(fixed_id, set_document());
    DocumentHandle gone = documents.add(set_document());
    documents.remove(gone.id());

    struct Case {
        std::string name;
        DocumentHandle document;
        std::uint64_t behavior;
        BehaviorTaskPhase phase;
        std::optional<StableId> reference;
    };
    const std::vector<Case> cases{
        {"set with an id", sets, 0, BehaviorTaskPhase::Use, id("set zero")},
        {"set by its fixed id", DocumentHandle::weak(fixed_id), 0, BehaviorTaskPhase::Enter, id("set zero")},
        {"plain phase", sets, 0, BehaviorTaskPhase::Plain, std::nullopt},
        {"set without an id", sets, 1, BehaviorTaskPhase::Exit, std::nullopt},
        {"set out of range", sets, 2, BehaviorTaskPhase::Use, std::nullopt},
        {"plain document", plain, 0, BehaviorTaskPhase::Use, std::nullopt},
        {"document not loaded", gone, 0, BehaviorTaskPhase::Use, std::nullopt},
        {"unknown fixed id", DocumentHandle::weak(engine::AssetId<BehaviorDocumentAsset>::uuid(7, 7)), 0,
         BehaviorTaskPhase::Use, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(behavior_set_reference_id(documents, c.document, c.behavior, c.phase), c.reference) << c.name;
}

TEST_F(BehaviorTaskFrames, TheInnermostReferenceIdIsSearchedFromTheCurrentFrameOutwards) {
    BehaviorDocumentAsset two_ids = set_document();
    std::get<BehaviorSetDocument>(two_ids.document).sets[1].reference_id = id("set one");
    const DocumentHandle sets = documents.add(std::move(two_ids));
    const DocumentHandle plain = documents.add(plain_document());

    struct Case {
        std::string name;
        std::vector<BehaviorTaskFrame> saved;  // oldest first
        BehaviorTaskFrame current;
        std::optional<StableId> reference;
    };
    const std::vector<Case> cases{
        {"current set",
         {frame(sets, 1, 0, BehaviorTaskPhase::Use)},
         frame(sets, 0, 0, BehaviorTaskPhase::Enter),
         id("set zero")},
        {"most recent saved set first",
         {frame(sets, 0, 0, BehaviorTaskPhase::Use), frame(sets, 1, 0, BehaviorTaskPhase::Use)},
         frame(plain, 0, 0),
         id("set one")},
        {"older saved set when newer ones carry none",
         {frame(sets, 0, 0, BehaviorTaskPhase::Use), frame(plain, 0, 0)},
         frame(plain, 0, 0),
         id("set zero")},
        {"plain current frame and no ids saved",
         {frame(plain, 0, 0), frame(sets, 0, 0, BehaviorTaskPhase::Plain)},
         frame(plain, 0, 0),
         std::nullopt},
    };
    for (const Case& c : cases) {
        BehaviorTaskExecutionState state;
        for (const BehaviorTaskFrame& f : c.saved)
            push_behavior_task_frame(state, f);
        make_current(state, c.current);
        EXPECT_EQ(innermost_behavior_set_reference_id(state, documents), c.reference) << c.name;
    }
}

TEST(BehaviorTaskAttachmentNames, ResolveTheNameTheTaskDesignatesForTheSelector) {
    const AttachmentNodeNameSelector single = AttachmentNodeNameSingle{};
    const auto indexed = [](std::uint64_t n) { return AttachmentNodeNameSelector{AttachmentNodeNameIndexed{n}}; };
    const BehaviorTaskDefinition animate = BehaviorAnimateTask{"roar"};
    const BehaviorTaskDefinition random = BehaviorAnimateRandomTask{{"a", "b", "c"}};
    const BehaviorTaskDefinition prop_node = BehaviorObjectNodeTask{stable_id_from_name("s_prop"), "hand"};
    const BehaviorTaskDefinition prop_without_name =
        BehaviorObjectNodeTask{stable_id_from_name("s_prop"), std::nullopt};
    const BehaviorTaskDefinition other_entity_node = BehaviorObjectNodeTask{stable_id_from_name("s_Prop"), "hand"};
    const BehaviorTaskDefinition other = BehaviorOtherTask{};

    struct Case {
        std::string name;
        AttachmentNodeNameSelector selector;
        const BehaviorTaskDefinition* task;
        std::optional<std::string_view> resolved;
    };
    const std::vector<Case> cases{
        {"animate, single", single, &animate, "roar"},
        {"animate, indexed", indexed(0), &animate, std::nullopt},
        {"random, indexed", indexed(2), &random, "c"},
        {"random, index past the list", indexed(3), &random, std::nullopt},
        {"random, single", single, &random, std::nullopt},
        {"prop node, single", single, &prop_node, "hand"},
        {"prop node, indexed", indexed(0), &prop_node, std::nullopt},
        {"prop node without a name", single, &prop_without_name, std::nullopt},
        {"node of another entity", single, &other_entity_node, std::nullopt},
        {"other task", single, &other, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_attachment_node_name(c.selector, *c.task), c.resolved) << c.name;
}

}  // namespace
}  // namespace kelvane_zoo_state::animal_behavior
