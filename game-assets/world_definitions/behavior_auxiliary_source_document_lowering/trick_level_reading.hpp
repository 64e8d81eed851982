// The levels of an animal trick, read from the children of its "Levels" element: each level's score, chances,
// learning delta, gesture and training flags. Strict per level, lenient per list: a level with a missing or bad
// value is reported as a lowering error and left out, and reading goes on with the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_definitions.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_lowering_errors.hpp"

namespace kelvane_game_assets::world_definitions {

// Iteration state over the child nodes of one trick's "Levels" element.
struct TrickLevelReader {
    // The child nodes not yet looked at.
    std::span<const source_document::OrderedSourceNode> remaining;
    const source_document::OrderedSourceDocument* document = nullptr;
    // The trick's name.
    std::string_view owner;
    BehaviorAuxiliaryErrors* errors = nullptr;
};

// The next valid level among the remaining "FAAITrickLevel" elements (name compared exactly); nothing when the
// nodes are exhausted. A dropped level adds exactly one error, for the first read that failed.
std::optional<BehaviorAuxiliaryTrickLevel> read_trick_level(TrickLevelReader& reader);

// The required attribute as a percentage 0 to 100: values that do not read as 0 to 255 are reported as written,
// 101 to 255 as the number in plain decimal.
std::optional<std::uint8_t> read_required_percentage_attribute(const source_document::OrderedSourceDocument& document,
                                                               const source_document::OrderedSourceElement& element,
                                                               std::string_view owner, std::string_view name,
                                                               BehaviorAuxiliaryErrors& errors);

// "1"/"true" and "0"/"false" in any ASCII case (nothing trimmed); the default when the attribute is absent; any
// other value is reported as written and gives nothing.
std::optional<bool> read_optional_flag_attribute(const source_document::OrderedSourceDocument& document,
                                                 const source_document::OrderedSourceElement& element,
                                                 std::string_view owner, std::string_view name, bool default_value,
                                                 BehaviorAuxiliaryErrors& errors);

}  // namespace kelvane_game_assets::world_definitions
