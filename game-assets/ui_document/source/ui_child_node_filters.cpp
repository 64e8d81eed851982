#include "game-assets/ui_document/source/ui_child_node_filters.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace kelvane_game_assets::ui_document::source {

namespace {

using source_document::OrderedSourceNode;

constexpr std::array<std::string_view, 5> kOverviewSections = {"group", "neutral", "success", "failure", "overview"};
constexpr std::array<std::string_view, 1> kEntries = {"entry"};

// Names compare byte for byte: no case folding, trimming or prefix handling. Only elements are ever left out.
std::optional<OrderedSourceNode> next_cloned_node_except(source_document::SourceNodeCursor& cursor,
                                                         std::span<const std::string_view> left_out) {
    while (const OrderedSourceNode* node = cursor.next()) {
        const source_document::OrderedSourceElement* element = node->as_element();
        if (element != nullptr &&
            std::find(left_out.begin(), left_out.end(), std::string_view(element->name)) != left_out.end())
            continue;
        return *node;
    }
    return std::nullopt;
}

}  // namespace

std::optional<OrderedSourceNode> next_cloned_node_except_overview_sections(source_document::SourceNodeCursor& cursor) {
    return next_cloned_node_except(cursor, kOverviewSections);
}

std::optional<OrderedSourceNode> next_cloned_node_except_entries(source_document::SourceNodeCursor& cursor) {
    return next_cloned_node_except(cursor, kEntries);
}

}  // namespace kelvane_game_assets::ui_document::source
