// The entries of a behaviour's feedback data ("FAFeedbackData"): thoughts, messages and actions named by a
// localisation id, and emoticons named by an emoticon name, one typed entry per child element.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_node_cursor.hpp"

namespace kelvane_game_assets::behavior {

// "FAActionInfo".
struct FeedbackAction {
    std::string loc_id;
    bool use_entity_name = false;
    bool use_target_name = false;
    bool use_target_contents = false;
    bool use_object_name = false;

    friend bool operator==(const FeedbackAction&, const FeedbackAction&) = default;
};

// "FAMessageInfo".
struct FeedbackMessage {
    std::string loc_id;
    std::optional<std::int16_t> priority;
    std::optional<std::uint16_t> timeout;
    std::optional<bool> global;
    bool use_entity_name = false;
    bool use_target_name = false;
    bool use_target_target = false;
    bool use_target_object = false;
    bool use_target_species = false;

    friend bool operator==(const FeedbackMessage&, const FeedbackMessage&) = default;
};

// "FAThoughtInfo".
struct FeedbackThought {
    std::string loc_id;
    std::optional<std::int16_t> priority;
    std::optional<std::uint16_t> timeout;
    std::optional<std::uint16_t> interval;
    std::optional<float> tolerance;
    std::optional<bool> global;
    bool use_entity_name = false;
    bool use_target_name = false;
    std::optional<std::string> filter_attribute;

    friend bool operator==(const FeedbackThought&, const FeedbackThought&) = default;
};

// "FAEmoticonInfo".
struct FeedbackEmoticon {
    std::string emoticon_name;
    std::optional<float> emoticon_scale;
    std::optional<std::string> emoticon_entity_node;

    friend bool operator==(const FeedbackEmoticon&, const FeedbackEmoticon&) = default;
};

using FeedbackEntry = std::variant<FeedbackAction, FeedbackMessage, FeedbackThought, FeedbackEmoticon>;

// An invalid-data failure of the behaviour document that holds the entry.
struct FeedbackEntryError {
    std::string message;

    friend bool operator==(const FeedbackEntryError&, const FeedbackEntryError&) = default;
};

// The next child element of a "FAFeedbackData" element as an entry, or none when no element is left (text and
// other nodes are passed over). Each entry kind accepts exactly its own attributes; an entry element with element
// children, an unknown element name (compared exactly), an unknown attribute, a missing or blank required text and
// a value that does not read fail with the entry's message. Pure.
tl::expected<std::optional<FeedbackEntry>, FeedbackEntryError> next_feedback_entry(
    source_document::SourceNodeCursor& nodes);

}  // namespace kelvane_game_assets::behavior
