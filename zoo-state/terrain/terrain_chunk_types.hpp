// The terrain model the zoo shares: chunk entities over one terrain asset, the index that finds them by position,
// the per-chunk overlay of edited vertex samples, and the sample records read from them.
//
// World x runs along the asset's vertex columns and z against its rows: global vertex (c, r) lies at
// x = c * spacing, z = -r * spacing. A chunk's local row grows with z, so it runs opposite to the asset's rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/ecs/entity.hpp"
#include "game-assets/terrain/terrain_asset_types_and_borrowing_queries.hpp"
#include "zoo-state/hashing/mix64.hpp"

namespace kelvane_zoo_state::terrain {

using kelvane_game_assets::terrain::TerrainAsset;

// A column and row pair of chunk or cell coordinates.
struct TerrainGridCoord {
    std::int32_t x = 0;
    std::int32_t z = 0;

    friend bool operator==(const TerrainGridCoord&, const TerrainGridCoord&) = default;
};

struct TerrainGridCoordHash {
    std::size_t operator()(const TerrainGridCoord& coord) const noexcept {
        std::uint64_t bits =
            (std::uint64_t{static_cast<std::uint32_t>(coord.x)} << 32U) | static_cast<std::uint32_t>(coord.z);
        return static_cast<std::size_t>(hashing::mix64(bits));
    }
};

// Component of each terrain chunk entity. Neighbouring chunks share their edge vertices.
struct TerrainChunk {
    engine::Handle<TerrainAsset> terrain_asset;
    // Column and row of the chunk in the asset's chunk grid; the row counts from the asset's first vertex row.
    TerrainGridCoord source_coord;
    // The chunk's origin in chunk spans: (column, -(row + 1)); its key in `TerrainIndex`.
    TerrainGridCoord chunk_coord;
    // World x and z of the chunk's local vertex (0, 0), metres.
    float origin_x = 0.0F;
    float origin_z = 0.0F;
    float vertex_spacing_m = 0.0F;
    // Vertices along each edge; the chunk has vertices_per_side - 1 cells per side.
    std::uint16_t vertices_per_side = 0;
};

// Resource: chunk entities by chunk key.
struct TerrainIndex {
    std::unordered_map<TerrainGridCoord, engine::Entity, TerrainGridCoordHash> chunks;
    // World x and z from which chunk keys are counted, metres.
    float origin_x = 0.0F;
    float origin_z = 0.0F;
    float span_m = 0.0F;  // edge length of one chunk
};

// Which water body or region a vertex belongs to; the tag says which payload counts.
struct TerrainVertexWaterMembership {
    enum class Tag : std::uint32_t { AuthoredBody = 0, Region = 1, InvalidBody = 2, NoBody = 3 };

    Tag tag = Tag::NoBody;
    std::uint32_t body = 0;    // authored water body index, for AuthoredBody
    std::uint64_t region = 0;  // region entity bits, for Region

    static TerrainVertexWaterMembership authored_body(std::uint32_t index) { return {Tag::AuthoredBody, index, 0}; }
    static TerrainVertexWaterMembership in_region(engine::Entity region) { return {Tag::Region, 0, region.to_bits()}; }
    static TerrainVertexWaterMembership invalid_body() { return {Tag::InvalidBody, 0, 0}; }
    static TerrainVertexWaterMembership no_body() { return {Tag::NoBody, 0, 0}; }

    friend bool operator==(const TerrainVertexWaterMembership&, const TerrainVertexWaterMembership&) = default;
};

inline constexpr std::size_t terrain_texture_layers = 16;
using TerrainTextureWeights = std::array<std::uint8_t, terrain_texture_layers>;

// Optional component on a chunk: once present, its values replace the asset's for that chunk's vertices. Every
// column is indexed by the local vertex index row * vertices_per_side + column; each reader checks the index
// against the column's own length.
struct EditedTerrainSamples {
    std::vector<std::int16_t> heights_cm;       // absolute ground height, base height included
    std::vector<std::uint8_t> texture_weights;  // 16 bytes per vertex
    std::vector<std::uint8_t> flags;
    std::vector<std::int16_t> water_kinds;  // 0 dry
    std::vector<std::uint8_t> materials;
    std::vector<std::int16_t> water_heights_cm;
    std::vector<TerrainVertexWaterMembership> water_memberships;
};

// One terrain vertex, from a chunk's edited samples or from the asset.
struct TerrainVertexSample {
    TerrainVertexWaterMembership water_membership;
    TerrainTextureWeights texture_weights{};
    std::int16_t height_cm = 0;  // absolute
    std::int16_t water_kind = 0;
    // Water surface height; equals `height_cm` for an unedited vertex without authored water.
    std::int16_t water_height_cm = 0;
    std::uint8_t flags = 0;
    std::uint8_t material = 0;

    friend bool operator==(const TerrainVertexSample&, const TerrainVertexSample&) = default;
};

// The ground at a point of a chunk.
struct TerrainSurfaceSample {
    std::uint32_t has_water = 0;  // 0 or 1
    // Metres; meaningful when `has_water` is 1, or when the vertex's edited water kind is not 0.
    float water_height = 0.0F;
    float ground_height = 0.0F;  // metres
    // Dominant texture layer of the nearest vertex (0 to 15 when edited), else the asset vertex's material index.
    std::uint32_t texture_layer = 0;
    // Unit ground normal of the triangle under the point; zero when degenerate.
    std::array<float, 3> normal{};
};

}  // namespace kelvane_zoo_state::terrain
