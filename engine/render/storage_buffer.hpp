// A storage buffer as an asset: the bytes a shader storage buffer starts with and how its device buffer is made.
// Game code fills it through `Assets<ShaderStorageBuffer>`; one fixed id lets every system reach a shared buffer
// without holding a handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/render_asset_usages.hpp"

namespace engine {

enum class BufferUsages : std::uint32_t {
    Storage = 1,
    CopyDst = 2,
    CopySrc = 4,
};

constexpr BufferUsages operator|(BufferUsages a, BufferUsages b) {
    return static_cast<BufferUsages>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool contains(BufferUsages set, BufferUsages flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) == static_cast<std::uint32_t>(flag);
}

struct ShaderStorageBuffer {
    std::vector<std::byte> data;
    std::optional<std::string> label;
    BufferUsages usage = BufferUsages::Storage | BufferUsages::CopyDst | BufferUsages::CopySrc;
    bool mapped_at_creation = false;
    RenderAssetUsages asset_usage = RenderAssetUsages::Default;

    // A buffer of these bytes with the default description: no label, storage and copy usages, not mapped, kept in
    // both worlds.
    static ShaderStorageBuffer from_bytes(std::vector<std::byte> bytes) {
        ShaderStorageBuffer buffer;
        buffer.data = std::move(bytes);
        return buffer;
    }
};

}  // namespace engine
