// Render layers: a set of up to 64 layers on cameras and drawn entities. A camera draws an entity when their sets
// share a layer; an entity or camera without RenderLayers is on layer 0 only.
#pragma once

#include <cstdint>

namespace engine {

class RenderLayers {
public:
    static constexpr std::uint32_t kLayerCount = 64;

    // Layer 0.
    RenderLayers() = default;
    // Only layer `n`; no layer at all when n >= kLayerCount.
    static RenderLayers layer(std::uint32_t n) { return RenderLayers(bit(n)); }
    static RenderLayers none() { return RenderLayers(0); }
    static RenderLayers all() { return RenderLayers(~std::uint64_t{0}); }

    RenderLayers with(std::uint32_t n) const { return RenderLayers(bits_ | bit(n)); }
    RenderLayers without(std::uint32_t n) const { return RenderLayers(bits_ & ~bit(n)); }
    bool contains(std::uint32_t n) const { return (bits_ & bit(n)) != 0; }
    bool intersects(const RenderLayers& other) const { return (bits_ & other.bits_) != 0; }
    std::uint64_t bits() const { return bits_; }

    friend bool operator==(const RenderLayers&, const RenderLayers&) = default;

private:
    explicit RenderLayers(std::uint64_t bits) : bits_(bits) {}
    static std::uint64_t bit(std::uint32_t n) { return n < kLayerCount ? std::uint64_t{1} << n : 0; }
    std::uint64_t bits_ = 1;
};

}  // namespace engine
