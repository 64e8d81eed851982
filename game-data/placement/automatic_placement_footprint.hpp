// The grid footprint of a placement object whose definition asks for an automatic footprint: one cell per whole
// metre of its model's measured horizontal bounds, with the pivot offset of the bounds' minimum corner.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvane_game_data::placement {

struct FootprintGridCell {
    std::int16_t x = 0;
    std::int16_t z = 0;
    std::uint16_t value = 0;

    friend bool operator==(const FootprintGridCell&, const FootprintGridCell&) = default;
};

// A pivot offset in centimetres.
struct FootprintOrigin {
    std::int16_t x = 0;
    std::int16_t z = 0;

    friend bool operator==(const FootprintOrigin&, const FootprintOrigin&) = default;
};

// The footprint fields of a placement object record that the automatic footprint writes.
struct AutomaticPlacementFootprint {
    std::vector<FootprintGridCell> footprint_cells;
    std::vector<FootprintGridCell> diagonal_footprint_cells;
    FootprintOrigin origin_cm;
    FootprintOrigin diagonal_origin_cm;

    friend bool operator==(const AutomaticPlacementFootprint&, const AutomaticPlacementFootprint&) = default;
};

// Measured horizontal bounds in metres.
struct HorizontalBounds {
    float min_x = 0.0f;
    float min_z = 0.0f;
    float max_x = 0.0f;
    float max_z = 0.0f;
};

// The most cells an automatic footprint may have; larger bounds do not fit.
inline constexpr std::uint64_t kMaxAutomaticFootprintCells = 1u << 20;

// Writes the footprint of the bounds into the record and returns true; returns false and leaves the record as it
// was when a side exceeds 32767 cells, the cells exceed `kMaxAutomaticFootprintCells`, or a value is not finite
// or its origin does not fit 16 bits.
bool footprint_grid_from_bounds(AutomaticPlacementFootprint& record, const HorizontalBounds& bounds);

}  // namespace kelvane_game_data::placement
