// Fuzzes the frame walk over a cursor or icon file's directory. Every frame yielded must hold the pixels of its
// size; the walk takes one entry per step and stops at the first failure; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "game-assets/texture/teal_quill_source_image_decoding.hpp"

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvane_game_assets::texture;
    const std::span<const std::uint8_t> file(data, size);
    const auto directory = read_cursor_directory(file);
    if (!directory)
        return 0;
    // Each frame is decoded at full size; bound the work as the cursor decoder bounds its atlas.
    std::uint64_t pixels = 0;
    for (const CursorDirectoryEntry& entry : directory->entries)
        pixels += static_cast<std::uint64_t>(entry.width) * entry.height;
    if (pixels > kMaxCursorAtlasPixels)
        return 0;
    std::optional<SourceImageError> failure;
    CursorImageFrameIteration iteration{file, directory->type, directory->entries, 0, "fuzz.cur", &failure};
    std::uint64_t frames = 0;
    while (const auto frame = next_cursor_image_frame(iteration)) {
        ++frames;
        check(frame->image.pixels.size() >= static_cast<std::uint64_t>(frame->image.width) * frame->image.height * 4);
        check(directory->type == CursorResourceType::Cursor);
    }
    check(iteration.remaining_entries.empty());
    check(iteration.next_index == frames + (failure ? 1 : 0));
    check(failure.has_value() || frames == directory->entries.size());
    return 0;
}
