#include "zoo-state/terrain/terrain_edit_rectangle_operations.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "zoo-state/terrain/terrain_vertex_samples.hpp"
#include "zoo-state/tests/terrain/terrain_fixture.hpp"

namespace kelvane_zoo_state::terrain {
namespace {

using testing::make_chunk;
using testing::make_terrain_asset;
using testing::vertex_at;

// A sample whose every field carries `n`, so each write can be traced to its run entry.
TerrainVertexSample numbered_sample(std::uint8_t n) {
    TerrainVertexSample sample;
    sample.water_membership = TerrainVertexWaterMembership::authored_body(n);
    sample.texture_weights.fill(n);
    sample.height_cm = static_cast<std::int16_t>(1000 + n);
    sample.water_kind = n;
    sample.water_height_cm = static_cast<std::int16_t>(2000 + n);
    sample.flags = n;
    sample.material = n;
    return sample;
}

TEST(MaterializeTerrainEditOverlay, CopiesEveryVertexInLocalRowMajorOrder) {
    TerrainAsset asset = make_terrain_asset(9, 9, 1.0F, 2, 2);
    asset.node_min_height = 0.5F;
    asset.surface_materials.resize(4);
    TerrainChunk chunk = make_chunk(asset, 1, 1);
    vertex_at(asset, 4, 8).height = 1.0F;  // local (0, 0): asset row 1 * 4 + 4
    vertex_at(asset, 5, 8).material = 3;   // local (1, 0)
    vertex_at(asset, 4, 7).flags = 9;      // local (0, 1)
    EditedTerrainSamples overlay = materialize_terrain_edit_overlay(chunk, asset);
    EXPECT_EQ(overlay.heights_cm.size(), 25U);
    EXPECT_EQ(overlay.texture_weights.size(), 400U);
    EXPECT_EQ(overlay.water_memberships.size(), 25U);
    EXPECT_EQ(overlay.heights_cm[0], 150);
    EXPECT_EQ(overlay.heights_cm[1], 50);
    EXPECT_EQ(overlay.flags[5], 9);
    EXPECT_EQ(overlay.materials[1], 3);
    const std::vector<std::uint8_t> second(overlay.texture_weights.begin() + 16, overlay.texture_weights.begin() + 32);
    EXPECT_EQ(second, (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Every entry equals what a sampler reads from the asset.
    for (std::uint32_t row = 0; row < 5; ++row)
        for (std::uint32_t column = 0; column < 5; ++column)
            EXPECT_EQ(read_terrain_vertex_sample(chunk, asset, &overlay, column, row),
                      read_terrain_vertex_sample(chunk, asset, nullptr, column, row));
}

TEST(MaterializeTerrainEditOverlayDeathTest, AnUnreadableVertexStopsTheProgram) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    vertex_at(asset, 2, 2).height = 327.67F;
    EXPECT_EQ(materialize_terrain_edit_overlay(make_chunk(asset, 0, 0), asset).heights_cm[12], 32767);
    vertex_at(asset, 2, 2).height = 327.68F;
    EXPECT_DEATH(materialize_terrain_edit_overlay(make_chunk(asset, 0, 0), asset),
                 "base sample was validated before overlay materialization");
}

TEST(WriteTerrainSamplesIntoRectangle, WritesRowByRowAndRevertsBitForBit) {
    TerrainAsset asset = make_terrain_asset(17, 17, 1.0F);
    EditedTerrainSamples overlay = materialize_terrain_edit_overlay(make_chunk(asset, 0, 0), asset);
    const EditedTerrainSamples original = overlay;
    std::vector<TerrainVertexSample> before;
    std::vector<TerrainVertexSample> after;
    for (std::uint8_t n = 0; n < 6; ++n)
        after.push_back(numbered_sample(n));
    for (std::size_t p : {123U, 124U, 140U, 141U, 157U, 158U})
        before.push_back(*read_terrain_vertex_sample(make_chunk(asset, 0, 0), asset, &overlay,
                                                     static_cast<std::uint32_t>(p % 17),
                                                     static_cast<std::uint32_t>(p / 17)));

    write_terrain_samples_into_rectangle(overlay, 17, 4, 7, 5, 9, after);
    std::vector<std::size_t> written;
    for (std::size_t p = 0; p < overlay.heights_cm.size(); ++p)
        if (overlay.heights_cm[p] >= 1000) {
            written.push_back(p);
            std::uint8_t n = static_cast<std::uint8_t>(overlay.heights_cm[p] - 1000);
            EXPECT_EQ(overlay.texture_weights[p * 16 + 15], n);
            EXPECT_EQ(overlay.water_memberships[p].body, n);
            EXPECT_EQ(overlay.water_heights_cm[p], 2000 + n);
        }
    EXPECT_EQ(written, (std::vector<std::size_t>{123, 124, 140, 141, 157, 158}));
    EXPECT_EQ(overlay.heights_cm[123], 1000);
    EXPECT_EQ(overlay.heights_cm[158], 1005);

    write_terrain_samples_into_rectangle(overlay, 17, 4, 7, 5, 9, before);
    EXPECT_EQ(overlay.heights_cm, original.heights_cm);
    EXPECT_EQ(overlay.texture_weights, original.texture_weights);
    EXPECT_EQ(overlay.flags, original.flags);
    EXPECT_EQ(overlay.water_kinds, original.water_kinds);
    EXPECT_EQ(overlay.materials, original.materials);
    EXPECT_EQ(overlay.water_heights_cm, original.water_heights_cm);
    EXPECT_EQ(overlay.water_memberships, original.water_memberships);
}

TEST(WriteTerrainSamplesIntoRectangle, EmptyRectanglesAndCallerFaultsStayInsideTheOverlay) {
    TerrainAsset asset = make_terrain_asset(5, 5, 1.0F);
    const EditedTerrainSamples original = materialize_terrain_edit_overlay(make_chunk(asset, 0, 0), asset);
    std::vector<TerrainVertexSample> run(4, numbered_sample(1));
    struct Case {
        const char* what;
        std::uint32_t min_column, min_row, max_column, max_row;
        std::size_t run_length;
        std::size_t written;
    };
    for (const Case& c :
         {Case{"columns reversed", 3, 0, 2, 4, 0, 0}, Case{"rows reversed", 0, 3, 4, 2, 4, 0},
          Case{"run shorter than the rectangle", 0, 0, 1, 1, 3, 3}, Case{"rows past the overlay", 0, 4, 0, 7, 4, 1},
          Case{"run longer than the rectangle", 0, 0, 0, 1, 4, 2},
          Case{"row at the limit of u32", 0, 0xFFFF'FFFFU, 0, 0xFFFF'FFFFU, 4, 0}}) {
        EditedTerrainSamples overlay = original;
        write_terrain_samples_into_rectangle(overlay, 5, c.min_column, c.min_row, c.max_column, c.max_row,
                                             std::span(run).first(c.run_length));
        EXPECT_EQ(std::count(overlay.heights_cm.begin(), overlay.heights_cm.end(), 1001), c.written) << c.what;
    }
    // Columns shorter than the overlay are written only where they reach.
    EditedTerrainSamples short_columns = original;
    short_columns.water_memberships.resize(2);
    short_columns.texture_weights.resize(16 * 2);
    write_terrain_samples_into_rectangle(short_columns, 5, 0, 0, 3, 0, run);
    EXPECT_EQ(std::count(short_columns.heights_cm.begin(), short_columns.heights_cm.end(), 1001), 4);
    EXPECT_EQ(short_columns.water_memberships.size(), 2U);
}

}  // namespace
}  // namespace kelvane_zoo_state::terrain
