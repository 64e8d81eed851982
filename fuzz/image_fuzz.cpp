// Fuzzes the image decoders of archive images: the first byte picks the decoder (DDS surface set, DDS first
// image, cursor or icon, BMP, TGA, PNG, JPEG), the rest is the file. A decoded image must hold its pixels and a
// hit mask its bits; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game-assets/texture/teal_quill_source_image_decoding.hpp"

namespace {

using namespace kelvane_game_assets::texture;

void check(bool holds) {
    if (!holds)
        std::abort();
}

void check_image(const DecodedRgbaImage& image) {
    check(image.width > 0 && image.height > 0);
    check(image.width <= kMaxSourceImageDimension && image.height <= kMaxSourceImageDimension);
    check(image.pixels.size() >= static_cast<std::size_t>(image.width) * image.height * 4);
}

void decode_interactive(const char* path, std::span<const std::uint8_t> bytes) {
    const auto decoded = decode_interactive_texture(path, bytes);
    if (!decoded)
        return;
    const HitMask& mask = decoded->hit_mask;
    check(mask.bits.size() == (static_cast<std::size_t>(mask.width) * mask.height + 7) / 8);
    if (decoded->largest_frame_image)
        check_image(*decoded->largest_frame_image);
    if (decoded->atlas_image) {
        check_image(*decoded->atlas_image);
        check(static_cast<std::uint64_t>(decoded->atlas_image->width) * decoded->atlas_image->height <=
              kMaxCursorAtlasPixels);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    switch (data[0] % 7) {
        case 0:
            if (const auto surfaces = decode_source_dds_surfaces(bytes)) {
                check(surfaces->width > 0 && surfaces->height > 0);
                check(surfaces->pixels.size() >=
                      static_cast<std::size_t>(surfaces->width) * surfaces->height * 4 * surfaces->layer_count);
            }
            break;
        case 1:
            decode_interactive("f.dds", bytes);
            break;
        case 2:
            decode_interactive("f.cur", bytes);
            break;
        case 3:
            decode_interactive("f.bmp", bytes);
            break;
        case 4:
            decode_interactive("f.tga", bytes);
            break;
        case 5:
            decode_interactive("f.png", bytes);
            break;
        default:
            decode_interactive("f.jpg", bytes);
            break;
    }
    return 0;
}
