// Copies of an element's child nodes in document order, leaving out the child elements that a list-box conversion
// rebuilds itself: the entries of a bestiary table of contents, and the state, overview and group sections of a
// goal panel. Each step yields the next kept node until the cursor is exhausted. Pure; any thread.
#pragma once

#include <optional>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/source_document/source_node_cursor.hpp"

namespace kelvane_game_assets::ui_document::source {

// Leaves out direct child elements named exactly "group", "neutral", "success", "failure" or "overview".
std::optional<source_document::OrderedSourceNode> next_cloned_node_except_overview_sections(
    source_document::SourceNodeCursor& cursor);

// Leaves out direct child elements named exactly "entry".
std::optional<source_document::OrderedSourceNode> next_cloned_node_except_entries(
    source_document::SourceNodeCursor& cursor);

}  // namespace kelvane_game_assets::ui_document::source
