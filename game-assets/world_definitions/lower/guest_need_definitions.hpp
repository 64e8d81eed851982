// The needs of a guest type, from the authored "need" elements of a guest definition or from the state variables and
// need adjustments of a classic guest binder, as records on the permille scale.
#pragma once

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_record_types.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// One "need" or "guestNeed" element of the guest definition, read as written in permille and Q16.
tl::expected<GuestNeedDefinition, WorldDefinitionLoweringError> lower_authored_guest_need(
    const SourceDefinition& definition, const source_document::OrderedSourceElement& element);

// One record per (kind, state-variable name), in that order, from the binder's "TQAIStateVar" elements (its own
// first, then its declared types') and the adjustments of the given "TQAINeedAdjusts" elements.
tl::expected<std::vector<GuestNeedDefinition>, WorldDefinitionLoweringError> lower_classic_guest_needs(
    const SourceDefinition& definition, std::span<const source_document::OrderedSourceElement* const> adjust_elements,
    std::span<const std::pair<GuestNeedKind, std::string_view>> needs);

}  // namespace kelvane_game_assets::world_definitions::lower
