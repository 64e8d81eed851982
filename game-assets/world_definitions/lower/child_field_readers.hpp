// Child fields of definition elements: an attribute found with a list of candidate names (loose name matching,
// the first present candidate first), read as a number or a key. Errors carry the placeholder document path and
// the span (0, 0); callers that know the document attach it themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The field as an unsigned 16-bit number (`parse_source_u16`), the default when no candidate is present, or
// "invalid child field {name}: {text}".
tl::expected<std::uint16_t, WorldDefinitionLoweringError> read_child_field_u16(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates,
    std::uint16_t default_value);

// The stable id of the field's canonical key form; none when no candidate is present or the text is blank.
std::optional<kelvane_game_data::stable_id::StableId> read_child_field_stable_id(
    const source_document::OrderedSourceElement& element, std::span<const std::string_view> candidates);

}  // namespace kelvane_game_assets::world_definitions::lower
