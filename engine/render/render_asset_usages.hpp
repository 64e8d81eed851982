// Where a render asset's data is kept: in the main world (readable by game code), in the render world (uploaded
// to the GPU), or both. An asset without MainWorld is dropped from the main world once it has been uploaded.
#pragma once

#include <cstdint>

namespace engine {

enum class RenderAssetUsages : std::uint8_t {
    MainWorld = 1,
    RenderWorld = 2,
    Default = MainWorld | RenderWorld,
};

constexpr RenderAssetUsages operator|(RenderAssetUsages a, RenderAssetUsages b) {
    return static_cast<RenderAssetUsages>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool contains(RenderAssetUsages set, RenderAssetUsages flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) == static_cast<std::uint8_t>(flag);
}

}  // namespace engine
