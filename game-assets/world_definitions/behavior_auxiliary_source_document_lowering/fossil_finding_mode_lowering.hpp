// The fossil search: the sonar and digging numbers of an "FAFossilFindingMode" element (normally in the set's
// modes document) and the fossil puzzle manager document (root "FAPuzzleMgr") that names the authored roots and
// object lists of fossil placement and carries the mode.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_definitions.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_lowering_errors.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions {

// The mode of the first "FAFossilFindingMode" element below the root (depth first, pre-order; the root itself is
// not considered), nothing when there is none, or every error of its four numbers.
tl::expected<std::optional<FossilFindingModeDefinition>, BehaviorAuxiliaryErrors> lower_fossil_finding_mode(
    const source_document::OrderedSourceDocument& document);

// The element itself when it is named exactly "FAFossilFindingMode", else the first such element below it.
const source_document::OrderedSourceElement* find_fossil_finding_mode_element(
    const source_document::OrderedSourceElement& element);

// The attribute as a finite f32 in the standard decimal syntax; nothing with an error appended otherwise.
std::optional<float> read_fossil_finding_mode_number(const source_document::OrderedSourceDocument& document,
                                                     const source_document::OrderedSourceElement& mode,
                                                     std::string_view name, BehaviorAuxiliaryErrors& errors);

// The puzzle manager of an "FAPuzzleMgr" document with the request's mode; nothing, with every error of the
// document appended, when an attribute or the mode is missing or the root has a child element.
std::optional<PuzzleManagerDefinition> lower_puzzle_manager_document(
    const source_document::OrderedSourceDocument& document, const std::optional<FossilFindingModeDefinition>& mode,
    BehaviorAuxiliaryErrors& errors);

// The stable id of each word of the text, words separated by Unicode white space, in text order.
std::vector<kelvane_game_data::stable_id::StableId> stable_ids_from_whitespace_list(std::string_view text);

}  // namespace kelvane_game_assets::world_definitions
