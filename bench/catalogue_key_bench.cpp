// Catalogue key derivation: classic key texts normalised and hashed into stable ids (keys per second), beside the
// bare hash of already normalised keys and the BLAKE3 throughput on long inputs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game-data/stable_id/blake3.hpp"
#include "game-data/stable_id/source_key.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace {

using namespace kelvane_game_data::stable_id;

// Key texts as classic documents write them: definition names, localised text ids and archive paths.
std::vector<std::string> classic_keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 4096; ++i) {
        switch (i % 3) {
            case 0:
                keys.push_back(" FoodStand_Burger_" + std::to_string(i) + "_DF ");
                break;
            case 1:
                keys.push_back("Confirm:Sell_Selected_Item_" + std::to_string(i));
                break;
            default:
                keys.push_back("\\Entities\\Units\\Animals\\Lion_" + std::to_string(i) + "\\Lion.XML");
                break;
        }
    }
    return keys;
}

void BM_StableIdFromSourceKey(benchmark::State& state) {
    const std::vector<std::string> keys = classic_keys();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stable_id_from_source_key(keys[i]));
        i = (i + 1) % keys.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["keys_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StableIdFromSourceKey);

void BM_StableIdFromNormalisedName(benchmark::State& state) {
    std::vector<std::string> keys = classic_keys();
    for (std::string& key : keys)
        key = normalize_source_key(key);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stable_id_from_name(keys[i]));
        i = (i + 1) % keys.size();
    }
    state.counters["keys_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StableIdFromNormalisedName);

void BM_Blake3LongInput(benchmark::State& state) {
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'k');
    for (auto _ : state)
        benchmark::DoNotOptimize(blake3_hash(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Blake3LongInput)->Arg(1024)->Arg(64 * 1024);

}  // namespace
