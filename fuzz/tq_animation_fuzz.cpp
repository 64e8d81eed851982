// Fuzzes the classic tq animation reader. An accepted clip must hold, per track, one time per sample with three
// or four values each, in ascending time, and a clip duration no shorter than the header's; anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game-assets/model_source/tq_animation_source_parsing.hpp"

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvane_game_assets::model_source::tq_animation_source_parsing;
    const auto animation = read_tq_animation(std::span<const std::uint8_t>(data, size));
    if (!animation)
        return 0;
    check(animation->clip_duration >= animation->header.duration);
    for (const auto& node : animation->nodes) {
        for (const auto& track : node.tracks) {
            const std::size_t width = track.property == TqTrackProperty::Rotation ? 4 : 3;
            check(track.values.size() == track.times.size() * width);
            for (std::size_t i = 1; i < track.times.size(); ++i)
                check(track.times[i - 1] < track.times[i]);
        }
    }
    return 0;
}
