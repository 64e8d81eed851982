// A position in one element's child nodes, advanced by the list readers that yield one record at a time.
#pragma once

#include <cstddef>
#include <span>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::source_document {

struct SourceNodeCursor {
    std::span<const OrderedSourceNode> nodes;
    std::size_t position = 0;

    explicit SourceNodeCursor(std::span<const OrderedSourceNode> child_nodes) : nodes(child_nodes) {}

    // The next node, or nullptr once every node was taken.
    const OrderedSourceNode* next() { return position < nodes.size() ? &nodes[position++] : nullptr; }
    // The next element node, passing over text, comment and processing-instruction nodes.
    const OrderedSourceElement* next_element() {
        while (const OrderedSourceNode* node = next()) {
            if (const OrderedSourceElement* element = node->as_element())
                return element;
        }
        return nullptr;
    }
};

}  // namespace kelvane_game_assets::source_document
