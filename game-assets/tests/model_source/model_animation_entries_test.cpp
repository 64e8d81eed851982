#include "game-assets/model_source/model_animation_entries.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace kelvane_game_assets;
using model_source::ModelAnimationEntry;
using model_source::next_model_animation_entry;

source_document::OrderedSourceDocument parse(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    auto document = source_document::parse_source_document("models/bear.tqm", bytes);
    if (!document)
        throw std::runtime_error(document.error().display());
    return std::move(*document);
}

std::vector<ModelAnimationEntry> entries_of(const source_document::OrderedSourceElement& element) {
    source_document::SourceNodeCursor cursor(element.children);
    std::vector<ModelAnimationEntry> entries;
    while (auto entry = next_model_animation_entry(cursor))
        entries.push_back(std::move(*entry));
    return entries;
}

TEST(ModelAnimationEntries, ReadsAnimationElementsWithANameAndAClip) {
    const auto document = parse(R"(<model>
  <ANIMATION animName="Walk" anim="walk\..\Run.TQ" animSpeed="1.5f" yawSpeed="fast" load="yes"
             explicitUseOnly="maybe" color="red" AnimSpeed="2" groundFitRotation=" 0 "/>
  text
  <animation anim="idle.tq"/>
  <animation animName="Idle"/>
  <other animName="x" anim="y"/>
  <animation animName="Eat" anim="eat.tq" pitchSpeed="2ff" rollSpeed=" -1 " resolveUnitCollisions="TRUE"
             allowSpineBending="no"/>
</model>)");
    // Model documents are read below their root; the reader runs over the model element's children.
    const auto& model = *document.root.child_elements().begin();
    ASSERT_EQ(model.name.view(), "model");
    const auto entries = entries_of(model);
    ASSERT_EQ(entries.size(), 2u);

    ModelAnimationEntry walk;
    walk.anim_name = "Walk";
    walk.clip_path = "run.tq";
    walk.anim_speed = 1.5f;
    walk.load = true;
    walk.ground_fit_rotation = false;
    walk.other_attributes = {{"color", "red"}};
    EXPECT_EQ(entries[0], walk);

    ModelAnimationEntry eat;
    eat.anim_name = "Eat";
    eat.clip_path = "eat.tq";
    eat.pitch_speed = 2.0f;
    eat.roll_speed = -1.0f;
    eat.resolve_unit_collisions = true;
    eat.allow_spine_bending = false;
    EXPECT_EQ(entries[1], eat);
}

}  // namespace
