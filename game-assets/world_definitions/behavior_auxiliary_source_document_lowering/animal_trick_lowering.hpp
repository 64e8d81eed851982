// The animal tricks document (root "Tricks"): every "FAAITrickData" element becomes one compiled trick with its
// levels, prerequisite and outcome tokens; tricks then inherit missing levels and tokens from a named default
// trick. A document with any error contributes no trick at all.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_definitions.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_lowering_errors.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions {

// The tricks of the document in document order, later repeats of an id dropped with a `DuplicateDefinition`;
// empty, with the document's errors appended, when anything in it is wrong.
std::vector<BehaviorAuxiliaryTrick> lower_tricks_document(const source_document::OrderedSourceDocument& document,
                                                          BehaviorAuxiliaryErrors& errors);

// "name" and "minScore" of a "Prerequisite" element; nothing (errors appended) when either fails.
std::optional<TrickPrerequisite> read_trick_prerequisite(const source_document::OrderedSourceDocument& document,
                                                         const source_document::OrderedSourceElement& prerequisite,
                                                         std::string_view owner, BehaviorAuxiliaryErrors& errors);

// The stable id of the "token" of the trick's first child named exactly `name`; nothing when the child is absent,
// and nothing with a `MissingField` when it has no token.
std::optional<kelvane_game_data::stable_id::StableId> read_outcome_token_child(
    const source_document::OrderedSourceDocument& document, const source_document::OrderedSourceElement& trick,
    std::string_view name, BehaviorAuxiliaryErrors& errors);

// Copies levels and outcome tokens a trick lacks from its default trick (in list order, so a default earlier in
// the list has already inherited from its own), then reports every trick still without levels or tokens. One
// pass: cyclic or long default chains cannot loop.
void resolve_default_tricks(std::vector<BehaviorAuxiliaryTrick>& tricks, BehaviorAuxiliaryErrors& errors);

}  // namespace kelvane_game_assets::world_definitions
