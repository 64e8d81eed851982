#include "game-data/placement/automatic_placement_footprint.hpp"

#include <cmath>
#include <optional>

namespace kelvane_game_data::placement {
namespace {

// Whole cells covering the extent, at least one; none when not finite or above 32767.
std::optional<std::int16_t> cell_count(float minimum, float maximum) {
    float cells = std::ceil(maximum - minimum);
    if (!std::isfinite(cells))
        return std::nullopt;
    if (cells < 1.0f)
        cells = 1.0f;
    if (cells > 32767.0f)
        return std::nullopt;
    return static_cast<std::int16_t>(cells);
}

// The pivot offset of the minimum corner in centimetres, rounded half away from zero.
std::optional<std::int16_t> origin_centimetres(float minimum) {
    const float centimetres = minimum * -100.0f;
    if (!std::isfinite(centimetres) || centimetres < -32768.0f || centimetres > 32767.0f)
        return std::nullopt;
    return static_cast<std::int16_t>(std::round(centimetres));
}

}  // namespace

bool footprint_grid_from_bounds(AutomaticPlacementFootprint& record, const HorizontalBounds& bounds) {
    const auto width = cell_count(bounds.min_x, bounds.max_x);
    const auto depth = cell_count(bounds.min_z, bounds.max_z);
    if (!width || !depth)
        return false;
    const auto origin_x = origin_centimetres(bounds.min_x);
    const auto origin_z = origin_centimetres(bounds.min_z);
    if (!origin_x || !origin_z)
        return false;
    if (static_cast<std::uint64_t>(*width) * static_cast<std::uint64_t>(*depth) > kMaxAutomaticFootprintCells) {
        return false;
    }

    std::vector<FootprintGridCell> cells;
    cells.reserve(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*depth));
    for (std::int16_t z = 0; z < *depth; ++z) {
        for (std::int16_t x = 0; x < *width; ++x)
            cells.push_back(FootprintGridCell{x, z, 1});
    }
    record.diagonal_footprint_cells = cells;
    record.footprint_cells = std::move(cells);
    record.origin_cm = FootprintOrigin{*origin_x, *origin_z};
    record.diagonal_origin_cm = record.origin_cm;
    return true;
}

}  // namespace kelvane_game_data::placement
