// The levels of an animal trick, read from the children of its "Levels" element: each level's score, chances,
// learning delta, gesture and training flags. Strict per level, lenient per list: a level with a missing or bad
// value is reported as a lowering diagnostic and left out, and reading goes on with the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/lowering_diagnostics.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions {

struct TrickLevel {
    std::uint16_t min_score = 0;
    std::uint16_t learning_delta = 0;
    // Percentages, 0 to 100 each; not checked against each other.
    std::uint8_t chance_fail = 0;
    std::uint8_t chance_succeed = 0;
    std::uint8_t chance_critical = 0;
    // The stable id of the "gesture" value exactly as written.
    std::optional<kelvane_game_data::stable_id::StableId> gesture;
    bool staff_can_train = false;
    bool can_perform = false;

    friend bool operator==(const TrickLevel&, const TrickLevel&) = default;
};

// Iteration state over the child nodes of one trick's "Levels" element.
struct TrickLevelReader {
    // The child nodes not yet looked at.
    std::span<const source_document::OrderedSourceNode> remaining;
    const source_document::OrderedSourceDocument* document = nullptr;
    // The trick's name, or "<unnamed trick>".
    std::string_view owner_label;
    std::vector<LoweringDiagnostic>* diagnostics = nullptr;
};

// The next valid level among the remaining "FAAITrickLevel" elements (name compared exactly); nothing when the
// nodes are exhausted. A dropped level adds exactly one diagnostic, for the first read that failed.
std::optional<TrickLevel> next_trick_level(TrickLevelReader& reader);

// The required attribute as a percentage 0 to 100: values that do not read as 0 to 255 are reported as written,
// 101 to 255 as the number in plain decimal.
std::optional<std::uint8_t> read_required_percentage_attribute(const source_document::OrderedSourceDocument& document,
                                                               const source_document::OrderedSourceElement& element,
                                                               std::string_view owner_label, std::string_view name,
                                                               std::vector<LoweringDiagnostic>& diagnostics);

// "1"/"true" and "0"/"false" in any ASCII case (nothing trimmed); the default when the attribute is absent; any
// other value is reported as written and gives nothing.
std::optional<bool> read_optional_flag_attribute(const source_document::OrderedSourceDocument& document,
                                                 const source_document::OrderedSourceElement& element,
                                                 std::string_view owner_label, std::string_view name,
                                                 bool default_value, std::vector<LoweringDiagnostic>& diagnostics);

}  // namespace kelvane_game_assets::world_definitions
