// The lowering of one request's behaviour auxiliary documents: the requested document, dispatched on its root
// element (tricks, puzzle manager, gesture library and settings, emoticon dictionary), and the fossil-finding mode
// of the set's modes document. Every error of the request is gathered; nothing is returned with errors.
#pragma once

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_definitions.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_lowering_errors.hpp"

namespace kelvane_game_assets::world_definitions {

// `requested`: the requested document when it is a behaviour auxiliary document; `modes`: the set's
// "ui/modes/modes.xml". Either may be null. The errors come back sorted by path, then spanless first, then by span
// start.
tl::expected<BehaviorAuxiliaryDefinitions, BehaviorAuxiliaryErrors> lower_behavior_auxiliary_documents(
    const source_document::OrderedSourceDocument* requested, const source_document::OrderedSourceDocument* modes);

}  // namespace kelvane_game_assets::world_definitions
