#include "simulation-time/simulation_time_world_lifecycle/world_time_start_values.hpp"

#include <bit>
#include <cmath>

namespace kelvane_simulation_time::simulation_time_world_lifecycle {

namespace {

__extension__ using Wide = unsigned __int128;

std::uint64_t little_endian_u64(const std::array<std::uint8_t, 16>& bytes, std::size_t offset) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    return value;
}

}  // namespace

engine::Duration duration_from_seconds(double seconds) {
    // seconds = mantissa * 2^(exponent - 53) exactly; the nanoseconds are mantissa * 10^9 shifted right, rounded.
    int exponent = 0;
    const double fraction = std::frexp(seconds, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const Wide product = static_cast<Wide>(mantissa) * 1'000'000'000u;
    const int shift = 53 - exponent;
    if (shift <= 0)
        return engine::Duration(static_cast<std::int64_t>(product << -shift));
    Wide whole = product >> shift;
    const Wide remainder = product - (whole << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (remainder > half || (remainder == half && (whole & 1) != 0))
        ++whole;
    return engine::Duration(static_cast<std::int64_t>(whole));
}

const kelvane_game_assets::world_scenario::StartingZooTimeRecord* find_starting_zoo_time_record(
    const engine::Assets<kelvane_game_assets::world_scenario::WorldScenarioDocumentAsset>& documents,
    const std::array<std::uint8_t, 16>& start) {
    const kelvane_game_assets::world_scenario::StartingZooTimeRecord* found = nullptr;
    documents.for_each([&](auto, const kelvane_game_assets::world_scenario::WorldScenarioDocumentAsset& document) {
        if (found)
            return;
        for (const auto& record : document.starting_zoo_time_records)
            if (record.start == start) {
                found = &record;
                return;
            }
    });
    return found;
}

std::uint64_t zoo_seed_from_identity(const std::array<std::uint8_t, 16>& requested,
                                     const std::array<std::uint8_t, 16>& profile) {
    // "kelvane" and a zero byte, most significant byte first.
    constexpr std::uint64_t kKey = 0x6b656c76616e6500ull;
    const std::uint64_t a = little_endian_u64(requested, 0) ^ little_endian_u64(profile, 8);
    const std::uint64_t b = little_endian_u64(requested, 8) ^ little_endian_u64(profile, 0);
    const std::uint64_t s = kKey ^ a ^ std::rotl(b, 29);
    // The product of the shifted value alone, then combined with s (not the SplitMix64 finaliser itself).
    return s ^ ((s >> 30) * 0xbf58476d1ce4e5b9ull);
}

}  // namespace kelvane_simulation_time::simulation_time_world_lifecycle
