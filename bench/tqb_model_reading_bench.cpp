// Reading a 5 MB classic binary model (tqb): six mesh-data blocks of 20,000 vertices (position, normal, colour,
// one texture set) with their indices, six logical meshes and a mesh-link node for each. Parsing alone, and the
// whole conversion into a GLB (parse, lower, encode), beside a raw scan that reads the same bytes as 32-bit words.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game-assets/model/native_model_asset_loading.hpp"
#include "game-assets/model_source/teal_quill_tqb_source/object_block_framing.hpp"
#include "testing/native_models/tqb_builder.hpp"

namespace {

using namespace kelvane_testing::native_models;

constexpr std::uint32_t kBlocks = 6;
constexpr std::uint32_t kVerticesPerBlock = 20'000;

std::vector<std::uint8_t> five_megabyte_model() {
    TqbFileBuilder file;
    std::optional<std::size_t> previous;
    for (std::uint32_t b = 0; b < kBlocks; ++b) {
        TqbMeshDataSpec mesh;
        mesh.vertex_format = "TQRVertexPNDT0";
        mesh.stride = 36;
        for (std::uint32_t v = 0; v < kVerticesPerBlock; ++v) {
            const float x = static_cast<float>(v % 2);
            const float z = static_cast<float>(v / 2);
            mesh.vertex_records.push_back(
                tqb_vertex_record({x, 0, z}, std::array<float, 3>{0, -1, 0}, 0xFF808080u, {{x, z / 100.0f}}));
        }
        for (std::uint32_t q = 0; q + 3 < kVerticesPerBlock; q += 2) {
            const auto i = static_cast<std::uint16_t>(q);
            mesh.indices.insert(mesh.indices.end(),
                                {i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2),
                                 static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 3),
                                 static_cast<std::uint16_t>(i + 2)});
        }
        TqbLogicalMeshSpec logical;
        logical.mesh_data_block_id = 100 + b;
        logical.index_count = static_cast<std::uint32_t>(mesh.indices.size());
        logical.vertex_count = kVerticesPerBlock;
        file.block(100 + b, 6, "meshdata", tqb_mesh_data_payload(mesh));
        file.block(200 + b, 5, "piece", tqb_logical_mesh_payload(logical, false));
    }
    for (std::uint32_t b = 0; b < kBlocks; ++b) {
        auto link = tqb_node(b, 3, "piece");
        link.mesh_block_id = 200 + b;
        link.material_name = "materials/piece";
        if (b + 1 < kBlocks)
            link.sibling = b + 1;
        file.node(link);
    }
    return file.finish();
}

const std::vector<std::uint8_t>& model() {
    static const std::vector<std::uint8_t> bytes = five_megabyte_model();
    return bytes;
}

void BM_TqbParse(benchmark::State& state) {
    const auto& bytes = model();
    for (auto _ : state) {
        auto document =
            kelvane_game_assets::model_source::teal_quill_tqb_source::read_tqb_model_document("bench.tqb", bytes);
        benchmark::DoNotOptimize(document);
        if (!document)
            state.SkipWithError(document.error().display().c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_TqbParse)->Unit(benchmark::kMillisecond);

void BM_TqbConvertToGlb(benchmark::State& state) {
    const auto& bytes = model();
    for (auto _ : state) {
        auto glb = kelvane_game_assets::model::native_model_asset_loading::convert_tqb_model_to_glb("bench.tqb", bytes);
        benchmark::DoNotOptimize(glb);
        if (!glb)
            state.SkipWithError(glb.error().message.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_TqbConvertToGlb)->Unit(benchmark::kMillisecond);

// Baseline: every 32-bit word of the file read once and summed.
void BM_RawByteScan(benchmark::State& state) {
    const auto& bytes = model();
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, bytes.data() + i, 4);
            sum += word;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RawByteScan)->Unit(benchmark::kMillisecond);

}  // namespace
