#include "zoo-state/terrain/terrain_vertex_samples.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

namespace kelvane_zoo_state::terrain {

namespace {

// Metres to whole centimetres, halves away from zero; none when the value does not fit in i16.
std::optional<std::int16_t> metres_to_i16_cm(float metres) {
    std::int32_t cm = saturating_f32_to_i32(std::round(metres * 100.0F));
    if (cm < std::numeric_limits<std::int16_t>::min() || cm > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(cm);
}

std::optional<float> unit_normal_y(float x, float y, float z) {
    float reciprocal = 1.0F / std::sqrt(x * x + y * y + z * z);
    if (!(std::isfinite(reciprocal) && reciprocal > 0.0F))
        return std::nullopt;
    return y * reciprocal;
}

}  // namespace

AuthoredVertexWaterBody authored_vertex_water_body(const TerrainAsset& asset, std::uint64_t global_vertex) {
    using Kind = AuthoredVertexWaterBody::Kind;
    const auto& list = asset.vertex_water_bodies;
    if (global_vertex >= asset.vertex_samples.size())
        return {Kind::Invalid, 0};
    if (list.empty())
        return {Kind::WithNoData, 0};
    if (global_vertex >= list.size())
        return {Kind::Invalid, 0};
    std::uint32_t entry = list[global_vertex];
    if (entry == kelvane_game_assets::terrain::vertex_without_water_body)
        return {Kind::None, 0};
    if (entry == kelvane_game_assets::terrain::vertex_excluded_from_water_bodies)
        return {Kind::Invalid, 0};
    return {Kind::Body, entry - 1};
}

std::optional<TerrainVertexSample> read_asset_terrain_vertex_sample(const TerrainChunk& chunk,
                                                                    const TerrainAsset& asset, std::uint32_t column,
                                                                    std::uint32_t row) {
    auto global = terrain_asset_vertex_index(chunk, asset, column, row);
    if (!global || *global >= asset.vertex_samples.size())
        return std::nullopt;
    const TerrainAssetVertex& vertex = asset.vertex_samples[*global];
    if (vertex.material >= terrain_texture_layers)
        return std::nullopt;
    auto height_cm = metres_to_i16_cm(asset.node_min_height + vertex.height);
    if (!height_cm)
        return std::nullopt;

    TerrainVertexSample sample;
    sample.texture_weights[vertex.material] = 255;
    sample.height_cm = *height_cm;
    sample.water_height_cm = *height_cm;
    if (auto water = authored_vertex_water_height(chunk, asset, column, row, static_cast<float>(*height_cm) / 100.0F))
        sample.water_height_cm = metres_to_i16_cm(*water).value_or(*height_cm);
    sample.water_kind = vertex.water_depth_class;
    sample.flags = vertex.flags;
    sample.material = vertex.material;
    AuthoredVertexWaterBody body = authored_vertex_water_body(asset, *global);
    switch (body.kind) {
        case AuthoredVertexWaterBody::Kind::Body:
            sample.water_membership = TerrainVertexWaterMembership::authored_body(body.body);
            break;
        case AuthoredVertexWaterBody::Kind::Invalid:
            sample.water_membership = TerrainVertexWaterMembership::invalid_body();
            break;
        case AuthoredVertexWaterBody::Kind::None:
        case AuthoredVertexWaterBody::Kind::WithNoData:
            sample.water_membership = TerrainVertexWaterMembership::no_body();
            break;
    }
    return sample;
}

std::optional<TerrainVertexSample> read_terrain_vertex_sample(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                              const EditedTerrainSamples* edited, std::uint32_t column,
                                                              std::uint32_t row) {
    std::uint32_t c = chunk.vertices_per_side;
    if (column >= c || row >= c)
        return std::nullopt;
    if (edited == nullptr)
        return read_asset_terrain_vertex_sample(chunk, asset, column, row);
    std::uint64_t i = std::uint64_t{row} * c + column;
    const EditedTerrainSamples& e = *edited;
    if (i >= e.water_memberships.size() || i >= e.texture_weights.size() / terrain_texture_layers ||
        i >= e.heights_cm.size() || i >= e.water_kinds.size() || i >= e.water_heights_cm.size() ||
        i >= e.flags.size() || i >= e.materials.size())
        return std::nullopt;
    TerrainVertexSample sample;
    sample.water_membership = e.water_memberships[i];
    std::copy_n(e.texture_weights.begin() + static_cast<std::ptrdiff_t>(i * terrain_texture_layers),
                terrain_texture_layers, sample.texture_weights.begin());
    sample.height_cm = e.heights_cm[i];
    sample.water_kind = e.water_kinds[i];
    sample.water_height_cm = e.water_heights_cm[i];
    sample.flags = e.flags[i];
    sample.material = e.materials[i];
    return sample;
}

std::optional<float> terrain_cell_flatness(float h00, float h10, float h01, float h11, float spacing,
                                           std::uint8_t split) {
    float s = spacing;
    if (!(std::isfinite(s) && s > 0.0F) || !std::isfinite(h00) || !std::isfinite(h10) || !std::isfinite(h01) ||
        !std::isfinite(h11))
        return std::nullopt;
    std::optional<float> first;
    std::optional<float> second;
    if (split != 0) {
        first = unit_normal_y(h00 - h10, s, h00 - h01);
        second = unit_normal_y(h01 - h11, s, h10 - h11);
    } else {
        first = unit_normal_y(h01 - h11, s, h00 - h01);
        second = unit_normal_y(h00 - h10, s, h10 - h11);
    }
    if (!first || !second)
        return std::nullopt;
    return std::min(*first, *second);
}

std::optional<TerrainCellSummary> summarize_terrain_cell(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                         const EditedTerrainSamples* edited, std::uint32_t column,
                                                         std::uint32_t row) {
    std::uint32_t c = chunk.vertices_per_side;
    if (c == 0 || column >= c - 1 || row >= c - 1)
        return std::nullopt;
    auto s00 = read_terrain_vertex_sample(chunk, asset, edited, column, row);
    auto s10 = read_terrain_vertex_sample(chunk, asset, edited, column + 1, row);
    auto s01 = read_terrain_vertex_sample(chunk, asset, edited, column, row + 1);
    auto s11 = read_terrain_vertex_sample(chunk, asset, edited, column + 1, row + 1);
    if (!s00 || !s10 || !s01 || !s11)
        return std::nullopt;
    TerrainCellSummary summary;
    summary.average_height_cm = (std::int32_t{s00->height_cm} + s10->height_cm + s01->height_cm + s11->height_cm) / 4;
    summary.all_water = s00->water_kind != 0 && s10->water_kind != 0 && s01->water_kind != 0 && s11->water_kind != 0;
    auto split = terrain_cell_slope_orientation(chunk, asset, column, row);
    if (!split)
        return std::nullopt;
    auto flatness =
        terrain_cell_flatness(static_cast<float>(s00->height_cm) / 100.0F, static_cast<float>(s10->height_cm) / 100.0F,
                              static_cast<float>(s01->height_cm) / 100.0F, static_cast<float>(s11->height_cm) / 100.0F,
                              chunk.vertex_spacing_m, *split);
    if (!flatness)
        return std::nullopt;
    summary.flatness = *flatness;
    return summary;
}

std::optional<std::array<float, 3>> terrain_cell_average_normal(const TerrainChunk& chunk, const TerrainAsset& asset,
                                                                const EditedTerrainSamples* edited,
                                                                std::uint32_t column, std::uint32_t row) {
    std::uint32_t c = chunk.vertices_per_side;
    if (column + 1 >= c || row + 1 >= c)
        return std::nullopt;
    auto h00 = terrain_chunk_corner_height(chunk, asset, edited, column, row);
    auto h10 = terrain_chunk_corner_height(chunk, asset, edited, column + 1, row);
    auto h01 = terrain_chunk_corner_height(chunk, asset, edited, column, row + 1);
    auto h11 = terrain_chunk_corner_height(chunk, asset, edited, column + 1, row + 1);
    if (!h00 || !h10 || !h01 || !h11)
        return std::nullopt;
    auto tile = terrain_cell_slope_tile_index(chunk, asset, column, row);
    if (!tile || *tile >= asset.slope_orientations.size())
        return std::nullopt;
    float x = (*h00 - *h10) + (*h01 - *h11);
    float y = 2.0F * chunk.vertex_spacing_m;
    float z = (*h00 - *h01) + (*h10 - *h11);
    float length = std::sqrt(x * x + y * y + z * z);
    std::array<float, 3> normal{x / length, y / length, z / length};
    if (!(std::isfinite(normal[0]) && std::isfinite(normal[1]) && std::isfinite(normal[2])) ||
        (normal[0] == 0.0F && normal[1] == 0.0F && normal[2] == 0.0F))
        return std::nullopt;
    return normal;
}

TerrainWaterMaterialKeys terrain_water_material_keys(
    const kelvane_game_assets::terrain::TerrainSurfaceMaterial& material, std::uint16_t water_kind,
    std::uint8_t material_index) {
    using kelvane_game_data::stable_id::stable_id_from_name;
    TerrainWaterMaterialKeys keys;
    keys.water_key = stable_id_from_name(fmt::format("{}/water/{}", material.name, water_kind));
    keys.surface_key = stable_id_from_name(material.water_surface ? material.water_surface->effect : std::string());
    keys.water_kind = water_kind;
    keys.material = material_index;
    return keys;
}

std::optional<TerrainSurfaceMaterialSample> sample_terrain_surface_material(const TerrainChunk& chunk,
                                                                            const TerrainAsset& asset,
                                                                            const EditedTerrainSamples* edited, float x,
                                                                            float z) {
    using kelvane_game_data::stable_id::stable_id_from_name;
    auto surface = sample_terrain_chunk_surface(chunk, asset, edited, x, z);
    if (!surface)
        return std::nullopt;
    // The material vertex is the nearest one, halves away from zero, kept inside the chunk.
    auto last = static_cast<std::int64_t>(chunk.vertices_per_side) - 1;
    auto nearest = [&](float offset) {
        auto value = static_cast<std::int64_t>(saturating_f32_to_i32(std::round(offset / chunk.vertex_spacing_m)));
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(last, 0)));
    };
    std::uint32_t column = nearest(x - chunk.origin_x);
    std::uint32_t row = nearest(z - chunk.origin_z);
    std::uint64_t i = std::uint64_t{row} * chunk.vertices_per_side + column;
    const TerrainAssetVertex* vertex = terrain_asset_vertex_record(chunk, asset, column, row);
    if (vertex == nullptr)
        return std::nullopt;
    const auto& materials = asset.surface_materials;

    TerrainSurfaceMaterialSample result;
    result.surface = *surface;
    std::uint8_t m = vertex->material;
    if (m >= materials.size())
        return std::nullopt;
    result.ground_material_key = stable_id_from_name(materials[m].name);
    result.ground_layer = m;
    result.ground_layer_weight = 255;
    if (edited != nullptr) {
        if (auto layer = dominant_texture_layer(edited->texture_weights, i); layer && *layer < materials.size()) {
            result.ground_material_key = stable_id_from_name(materials[*layer].name);
            result.ground_layer = *layer;
            result.ground_layer_weight = edited->texture_weights[i * terrain_texture_layers + *layer];
        }
    }

    std::uint8_t water_material = m;
    auto water_kind = static_cast<std::uint16_t>(vertex->water_depth_class);
    if (edited != nullptr) {
        if (i < edited->materials.size())
            water_material = edited->materials[i];
        if (i < edited->water_kinds.size())
            water_kind = static_cast<std::uint16_t>(edited->water_kinds[i]);
    }
    if (water_material >= materials.size())
        return std::nullopt;
    if (surface->has_water == 1 && materials[water_material].water_surface)
        result.water_material = terrain_water_material_keys(materials[water_material], water_kind, water_material);
    return result;
}

}  // namespace kelvane_zoo_state::terrain
