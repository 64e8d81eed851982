// The placement record of a classic placeable object: the grid cells it covers (from its authored footprint, or a
// box measured from its blob shadow or collision data), its pivot inside them, its rotation step, how it treats the
// terrain under it and whether it may be placed over paths or entities. Only reads the documents; any task.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

namespace kelvane_game_assets::world_definitions::lower {

// The most cells one footprint may have: that of the largest authored footprint dimension (655.34 metres, so 656
// cells) on both sides. A measured box beyond it is refused rather than allocated.
inline constexpr std::size_t kMaxFootprintCells = std::size_t{656} * 656;

// A footprint box in metres: minimum x, minimum y, maximum x, maximum y.
using FootprintBox = std::array<float, 4>;

// An attribute of a "cfootprint" or "dfootprint" element: a finite number from 0 whose half in centimetres fits an
// i16 (at most 655.34); else "{element} has invalid authored {attribute}" (placeholder document).
tl::expected<float, WorldDefinitionLoweringError> read_footprint_dimension(
    const source_document::OrderedSourceElement& footprint, std::string_view element_name,
    std::string_view attribute_name);

// The "cfootprint" width and height of the placement data; none without the element or the child.
tl::expected<std::optional<std::array<float, 2>>, WorldDefinitionLoweringError> read_authored_footprint_size(
    const source_document::OrderedSourceElement* placement_data);

// The blob shadow's box (own, else the most derived declared type's), else a collision grid "footprint" box of a
// quarter metre, else the box of the authored size, else none.
std::optional<FootprintBox> authored_footprint_box(const SourceDefinition& definition,
                                                   const std::optional<std::array<float, 2>>& size);

// Appends the placeable record of the object, or returns the first error and appends nothing.
tl::expected<void, WorldDefinitionLoweringError> lower_placeable_definition(const SourceDefinition& definition,
                                                                            const std::optional<FootprintBox>& box,
                                                                            bool automatic_footprint,
                                                                            std::int64_t price_cents,
                                                                            LoweredDefinitionFragment& fragment);

}  // namespace kelvane_game_assets::world_definitions::lower
