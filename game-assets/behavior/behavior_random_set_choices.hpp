// The choices of a behaviour random set ("TQBehRandomSet"): one per child element, the element's name with its
// weight.
#pragma once

#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_node_cursor.hpp"

namespace kelvane_game_assets::behavior {

struct BehaviorRandomSetChoice {
    std::string name;
    float weight = 1.0f;

    friend bool operator==(const BehaviorRandomSetChoice&, const BehaviorRandomSetChoice&) = default;
};

struct BehaviorRandomSetError {
    std::string message;

    friend bool operator==(const BehaviorRandomSetError&, const BehaviorRandomSetError&) = default;
};

// The next child element as a choice: its "weight" attribute (1 when absent) must be a finite, non-negative
// number ("TQBehRandomSet weight must be finite and nonnegative"), and any other attribute is a policy this
// program does not map ("TQBehRandomSet choice has unmapped policy"). None when no element is left.
tl::expected<std::optional<BehaviorRandomSetChoice>, BehaviorRandomSetError> next_random_set_choice(
    source_document::SourceNodeCursor& nodes);

}  // namespace kelvane_game_assets::behavior
