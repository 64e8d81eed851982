// Feedback entries of behaviour documents: each entry kind with its own attributes, and every way an entry fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/behavior/behavior_feedback_entries.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace {

using namespace kelvane_game_assets::behavior;
using kelvane_game_assets::source_document::SourceNodeCursor;

// Every entry read from the children of a FAFeedbackData element written as `children`, or the first error.
tl::expected<std::vector<FeedbackEntry>, FeedbackEntryError> read_entries(const std::string& children) {
    const std::string text = "<FAFeedbackData>" + children + "</FAFeedbackData>";
    auto document = kelvane_game_assets::source_document::parse_source_document(
        "ai/feedback.beh", std::as_bytes(std::span(text.data(), text.size())));
    EXPECT_TRUE(document.has_value()) << children;
    SourceNodeCursor nodes(document->root.children);
    std::vector<FeedbackEntry> entries;
    for (;;) {
        auto entry = next_feedback_entry(nodes);
        if (!entry)
            return tl::unexpected(entry.error());
        if (!*entry)
            return entries;
        entries.push_back(std::move(**entry));
    }
}

FeedbackEntry single(const std::string& element) {
    auto entries = read_entries(element);
    EXPECT_TRUE(entries.has_value()) << element << ": " << (entries ? "" : entries.error().message);
    EXPECT_EQ(entries ? entries->size() : 0u, 1u) << element;
    return entries && !entries->empty() ? entries->front() : FeedbackEntry{};
}

TEST(BehaviorFeedbackEntries, EachKindReadsItsAttributes) {
    EXPECT_EQ(single("<FAActionInfo locID=' act_1 '/>"), FeedbackEntry(FeedbackAction{"act_1"}));
    EXPECT_EQ(single("<FAActionInfo locID='a' useEntityName='1' useTargetName='TRUE' useTargetContents='no' "
                     "useObjectName='Yes'/>"),
              FeedbackEntry(FeedbackAction{"a", true, true, false, true}));

    FeedbackMessage message;
    message.loc_id = "msg";
    message.priority = -5;
    message.timeout = 65535;
    message.global = true;
    message.use_target_species = true;
    EXPECT_EQ(single("<FAMessageInfo locID='msg' priority='-5' timeout='+65535' global='YES' "
                     "useTargetSpecies='true'/>"),
              FeedbackEntry(message));
    EXPECT_EQ(std::get<FeedbackMessage>(single("<FAMessageInfo locID='m'/>")).global, std::nullopt);

    FeedbackThought thought;
    thought.loc_id = "think";
    thought.priority = 12;
    thought.interval = 30;
    thought.tolerance = 0.25f;
    thought.global = false;
    thought.use_entity_name = true;
    thought.filter_attribute = "hunger";
    EXPECT_EQ(single("<FAThoughtInfo locID='think' priority='+12' interval='30' tolerance='0.25' global='0' "
                     "useEntityName='yes' filterAttribute=' hunger '/>"),
              FeedbackEntry(thought));
    EXPECT_EQ(std::get<FeedbackThought>(single("<FAThoughtInfo locID='t' filterAttribute='  '/>")).filter_attribute,
              std::nullopt);

    FeedbackEmoticon emoticon;
    emoticon.emoticon_name = "heart";
    emoticon.emoticon_scale = 1.5f;
    emoticon.emoticon_entity_node = "head";
    EXPECT_EQ(single("<FAEmoticonInfo emoticonName='heart' emoticonScale='1.5' emoticonEntityNode='head'/>"),
              FeedbackEntry(emoticon));
}

TEST(BehaviorFeedbackEntries, EntriesComeInDocumentOrderPastOtherNodes) {
    auto entries = read_entries(
        "text<!-- note --><FAActionInfo locID='a'/> more <FAEmoticonInfo emoticonName='e'>"
        "inner text</FAEmoticonInfo>");
    ASSERT_TRUE(entries.has_value()) << entries.error().message;
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_TRUE(std::holds_alternative<FeedbackAction>((*entries)[0]));
    EXPECT_TRUE(std::holds_alternative<FeedbackEmoticon>((*entries)[1]));
}

TEST(BehaviorFeedbackEntries, FailuresNameTheEntryAndAttribute) {
    const std::pair<const char*, const char*> cases[] = {
        {"<faactioninfo locID='a'/>", "unsupported feedback entry faactioninfo"},
        {"<FAActionInfo locID='a' priority='1'/>", "FAActionInfo has unmapped authored policy"},
        {"<FAEmoticonInfo bogus='1'><x/></FAEmoticonInfo>", "FAEmoticonInfo has unmapped nested feedback data"},
        {"<FAEmoticonInfo/>", "FAEmoticonInfo has no emoticonName"},
        {"<FAEmoticonInfo emoticonName='  '/>", "FAEmoticonInfo has no emoticonName"},
        {"<FAActionInfo useEntityName='1'/>", "FAActionInfo has no locID"},
        {"<FAMessageInfo locID='m' global='maybe'/>", "FAMessageInfo has invalid global"},
        {"<FAThoughtInfo locID='t' timeout='70000'/>", "FAThoughtInfo has invalid timeout"},
        {"<FAThoughtInfo locID='t' timeout='-5'/>", "FAThoughtInfo has invalid timeout"},
        {"<FAThoughtInfo locID='t' priority='40000'/>", "FAThoughtInfo has invalid priority"},
        {"<FAThoughtInfo locID='t' interval='+'/>", "FAThoughtInfo has invalid interval"},
        {"<FAThoughtInfo locID='t' tolerance='wide'/>", "FAThoughtInfo has invalid tolerance"},
        {"<FAEmoticonInfo emoticonName='e' emoticonScale='1.5x'/>", "FAEmoticonInfo has invalid emoticonScale"},
        {"<FAActionInfo locID='a' useObjectName=' 1'/>", "FAActionInfo has invalid useObjectName"},
        {"<FAActionInfo locID='a'/><FAActionInfo/>", "FAActionInfo has no locID"},
    };
    for (const auto& [children, message] : cases) {
        auto entries = read_entries(children);
        ASSERT_FALSE(entries.has_value()) << children;
        EXPECT_EQ(entries.error().message, message) << children;
    }
}

}  // namespace
