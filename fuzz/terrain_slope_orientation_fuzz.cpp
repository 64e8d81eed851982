// Fuzzes the terrain slope orientation records. The first byte picks the file version's record stride, the next
// two the grid size; the rest is the file, records from its start. An accepted read holds one orientation per
// tile, each 0 or 1, and owns every byte; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game-assets/terrain/source/teal_quill_terrain_source_parsing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvane_game_assets::terrain::source;
    if (size < 3)
        return 0;
    const std::uint64_t stride = terrain_slope_record_stride(data[0] % 2 == 0 ? 10 : 11);
    const std::uint64_t count = terrain_slope_tile_count(data[1], data[2]);
    const std::span<const std::uint8_t> file(data + 3, size - 3);
    const auto read = read_terrain_slope_orientations(file, 0, stride, count);
    if (!read)
        return 0;
    if (read->size() != count || count * stride != file.size())
        std::abort();
    for (const std::uint8_t orientation : *read) {
        if (orientation > 1)
            std::abort();
    }
    return 0;
}
