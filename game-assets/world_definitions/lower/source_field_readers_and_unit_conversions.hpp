// Conversions of classic values into the stored units of world-definition records: dollars into whole cents, and
// the "x y" float pairs of definition attributes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// Dollars times 100, rounded half away from zero. A product that is not finite or lies outside the i32 range
// (checked before rounding) fails with "money value exceeds stored cents", naming the document and the element.
tl::expected<std::int32_t, WorldDefinitionLoweringError> dollars_to_stored_cents(
    double dollars, const source_document::OrderedSourceDocument& document,
    const source_document::OrderedSourceElement& element);

// Exactly two numbers (`parse_source_f32`) separated by blanks, tabs, line feeds or carriage returns; otherwise
// "invalid float pair {text}" with the placeholder path and the span (0, 0). No range check.
tl::expected<std::array<float, 2>, WorldDefinitionLoweringError> parse_source_float_pair(std::string_view text);

}  // namespace kelvane_game_assets::world_definitions::lower
