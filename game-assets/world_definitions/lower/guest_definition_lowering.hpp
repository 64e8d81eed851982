// Guest types: the classic guest binder (settings spread over the binder's elements and those of its declared
// types) and the authored guest definition (the program's own vocabulary as typed fields and child elements), both
// lowered into one guest record.
#pragma once

#include <cstdint>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Appends the guest record, or nothing for an abstract or unique guest binder.
tl::expected<void, WorldDefinitionLoweringError> lower_guest_definition(const SourceDefinition& definition,
                                                                        LoweredDefinitionFragment& fragment);

// The factor with 16 fractional bits, 1 to 4294967295; "f_PreferredAnimalViewFactor must be finite and positive"
// or "f_PreferredAnimalViewFactor exceeds stored Q16" at the element.
tl::expected<std::uint32_t, WorldDefinitionLoweringError> preferred_animal_view_factor_q16(
    double factor, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element);

}  // namespace kelvane_game_assets::world_definitions::lower
