// Parsing a 5 MB NIF scene: node, triangle shape and shape data triples whose data blocks hold 4,096 vertices each
// (position, normal, colour, one texture set) with their triangles, beside a raw scan that reads the same bytes as
// 32-bit words.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/netimmerse_document.hpp"
#include "testing/native_models/nif_builder.hpp"

namespace {

constexpr std::size_t kFileBytes = 5u << 20;

const std::vector<std::uint8_t>& scene() {
    static const std::vector<std::uint8_t> bytes = kelvane_testing::native_models::nif_large_scene(kFileBytes, 4096);
    return bytes;
}

void BM_NifParse(benchmark::State& state) {
    const auto& bytes = scene();
    for (auto _ : state) {
        auto document = kelvane_game_assets::model_source::netimmerse_nif_source::parse_nif_header("bench.nif", bytes);
        benchmark::DoNotOptimize(document);
        if (!document)
            state.SkipWithError(document.error().display().c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_NifParse)->Unit(benchmark::kMillisecond);

// Baseline: every 32-bit word of the file read once and summed.
void BM_RawByteScan(benchmark::State& state) {
    const auto& bytes = scene();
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
