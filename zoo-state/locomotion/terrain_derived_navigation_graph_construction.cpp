#include "zoo-state/locomotion/terrain_derived_navigation_graph_construction.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "zoo-state/terrain/terrain_vertex_samples.hpp"

namespace kelvane_zoo_state::locomotion {

namespace {

using kelvane_game_assets::terrain::TerrainAsset;
using kelvane_game_assets::terrain::TerrainVertexSample;

// A corner's authored water depth in whole centimetres; 0 on land and for depths that do not fit.
std::uint16_t corner_water_depth_cm(const TerrainAsset& terrain, const TerrainVertexSample& vertex) {
    if (vertex.water_depth_class == 0 || vertex.material >= terrain.surface_materials.size())
        return 0;
    const auto& material = terrain.surface_materials[vertex.material];
    std::optional<std::int32_t> depth_mm = material.shallow_depth_mm;
    if (vertex.water_depth_class == 2 && material.deep_depth_mm)
        depth_mm = material.deep_depth_mm;
    if (!depth_mm || *depth_mm >= 655'360)
        return 0;
    return static_cast<std::uint16_t>(std::max(*depth_mm, 0) / 10);
}

// The corner's absolute height in whole centimetres, halves away from zero.
std::optional<std::int64_t> corner_height_cm(const TerrainAsset& terrain, const TerrainVertexSample& vertex) {
    float cm = (vertex.height + terrain.node_min_height) * 100.0F;
    if (!std::isfinite(cm) || std::fabs(cm) >= 9.2e18F)
        return std::nullopt;
    return std::llround(cm);
}

}  // namespace

std::optional<ActiveTerrainDerivedNavigationGraph> build_terrain_navigation_nodes(const TerrainAsset& terrain) {
    const std::uint32_t W = terrain.vertex_count_x;
    const std::uint32_t H = terrain.vertex_count_z;
    const std::uint32_t B = terrain.chunk_count_x;
    const std::uint32_t T = terrain.chunk_count_z;
    if (W == 0 || H == 0 || B == 0 || T == 0)
        return std::nullopt;
    if ((W - 1) % B != 0)
        return std::nullopt;
    const std::uint32_t s = (W - 1) / B;
    if ((H - 1) % T != 0 || (H - 1) / T != s)
        return std::nullopt;
    if (terrain.vertex_samples.size() != std::uint64_t{W} * H)
        return std::nullopt;
    if (W - 1 < B || s > 65'535)
        return std::nullopt;
    float spacing_product = 100.0F * terrain.vertex_spacing;
    if (!std::isfinite(spacing_product))
        return std::nullopt;
    float spacing_rounded = std::round(spacing_product);
    if (spacing_rounded < 1.0F || spacing_rounded > 65'535.0F)
        return std::nullopt;
    const auto spacing_cm = static_cast<std::uint16_t>(spacing_rounded);
    if (!std::isfinite(terrain.node_min_height))
        return std::nullopt;
    const std::uint64_t cell_count = std::uint64_t{W - 1} * (H - 1);
    if (cell_count > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;

    ActiveTerrainDerivedNavigationGraph graph;
    graph.spacing_cm = spacing_cm;
    graph.nodes_per_tile_side = static_cast<std::uint16_t>(s);
    graph.tiles_per_row = B;
    graph.tile_rows = T;
    graph.tile_size_cm = s * spacing_cm;
    graph.nodes.reserve(cell_count);

    const std::uint32_t slope_tiles_per_row = (W - 1) / 4;
    for (std::uint32_t tile_row = 0; tile_row < T; ++tile_row) {
        for (std::uint32_t tile_column = 0; tile_column < B; ++tile_column) {
            for (std::uint32_t c = 0; c < s; ++c) {
                for (std::uint32_t r = 0; r < s; ++r) {
                    const std::uint32_t col = tile_column * s + c;
                    const std::uint32_t row = tile_row * s + r;
                    // Corners P00, P10, P01, P11.
                    const std::array<const TerrainVertexSample*, 4> corners{
                        &terrain.vertex_samples[std::size_t{row} * W + col],
                        &terrain.vertex_samples[std::size_t{row} * W + col + 1],
                        &terrain.vertex_samples[std::size_t{row + 1} * W + col],
                        &terrain.vertex_samples[std::size_t{row + 1} * W + col + 1]};

                    std::int64_t sum = 0;
                    for (const TerrainVertexSample* corner : corners) {
                        auto h = corner_height_cm(terrain, *corner);
                        if (!h || __builtin_add_overflow(sum, *h, &sum))
                            return std::nullopt;
                    }
                    std::int64_t height = sum / 4;
                    if (height < std::numeric_limits<std::int32_t>::min() ||
                        height > std::numeric_limits<std::int32_t>::max())
                        return std::nullopt;

                    TerrainNavigationNode node;
                    node.height_cm = static_cast<std::int32_t>(height);
                    node.clearance_cm = spacing_cm;
                    bool water = std::all_of(corners.begin(), corners.end(),
                                             [](const TerrainVertexSample* v) { return v->water_depth_class != 0; });
                    if (water) {
                        node.flags = nav_node_capability_mask | nav_node_water;
                        node.water_depth_cm = std::numeric_limits<std::uint16_t>::max();
                        for (const TerrainVertexSample* corner : corners)
                            node.water_depth_cm =
                                std::min(node.water_depth_cm, corner_water_depth_cm(terrain, *corner));
                    } else {
                        node.flags = nav_node_capability_mask;
                        node.water_depth_cm = 0;
                    }

                    std::uint64_t slope_tile = std::uint64_t{row / 4} * slope_tiles_per_row + col / 4;
                    if (slope_tile >= terrain.slope_orientations.size())
                        return std::nullopt;
                    auto split = static_cast<std::uint8_t>(terrain.slope_orientations[slope_tile] ^ 1U);
                    // Raw heights, without the base height, of P01, P11, P00 and P10.
                    auto flatness =
                        terrain::terrain_cell_flatness(corners[2]->height, corners[3]->height, corners[0]->height,
                                                       corners[1]->height, terrain.vertex_spacing, split);
                    if (!flatness)
                        return std::nullopt;
                    node.surface_normal_y = *flatness;
                    graph.nodes.push_back(node);
                }
            }
        }
    }
    return graph;
}

}  // namespace kelvane_zoo_state::locomotion
