// Small scanning steps over classic source elements that readers of other documents drive one record at a time.
#pragma once

#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "game-assets/behavior/behavior_task_attribute_readers.hpp"
#include "game-assets/source_document/source_node_cursor.hpp"

namespace kelvane_game_assets::terrain::source {

// One weighted choice of a behaviour random set ("TQBehRandomSet").
struct BehaviorRandomSetChoice {
    // The choice element's name as written.
    std::string name;
    float weight = 0.0f;

    friend bool operator==(const BehaviorRandomSetChoice&, const BehaviorRandomSetChoice&) = default;
};

// The next child element as a choice. It may carry no attribute but "weight" and no child element ("TQBehRandomSet
// choice has unmapped policy"); the weight, 0 when absent, is read by `read_exact_f32_attribute` (its error passes
// up) and must be finite and not negative, -0 included ("TQBehRandomSet weight must be finite and nonnegative").
// None when no element is left.
tl::expected<std::optional<BehaviorRandomSetChoice>, behavior::BehaviorTaskAttributeError>
next_behavior_random_set_choice(source_document::SourceNodeCursor& nodes);

}  // namespace kelvane_game_assets::terrain::source
