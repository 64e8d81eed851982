#include "engine/animation/animation_target_id.hpp"

namespace engine {
namespace {

// Two independent 64-bit lanes of FNV-1a, each finished with the SplitMix64 mixer so that short paths still spread
// over all bits. Every name is preceded by its length, which keeps the split between names part of the id.
class PathHasher {
public:
    void name(std::string_view text) {
        std::uint64_t length = text.size();
        for (int i = 0; i < 8; ++i)
            byte(static_cast<std::uint8_t>(length >> (8 * i)));
        for (char c : text)
            byte(static_cast<std::uint8_t>(c));
    }

    AnimationTargetId finish() const { return {mix(high_), mix(low_ ^ 0x6a09e667f3bcc909ULL)}; }

private:
    static constexpr std::uint64_t kPrime = 0x100000001b3ULL;

    void byte(std::uint8_t b) {
        high_ = (high_ ^ b) * kPrime;
        low_ = (low_ ^ static_cast<std::uint8_t>(b + 0x5b)) * kPrime;
    }

    static std::uint64_t mix(std::uint64_t z) {
        z += 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t high_ = 0xcbf29ce484222325ULL;
    std::uint64_t low_ = 0x84222325cbf29ce4ULL;
};

template <class Names>
AnimationTargetId hash_path(const Names& names) {
    PathHasher hasher;
    for (const auto& n : names)
        hasher.name(n);
    return hasher.finish();
}

}  // namespace

AnimationTargetId AnimationTargetId::from_names(std::span<const std::string> names) {
    return hash_path(names);
}
AnimationTargetId AnimationTargetId::from_names(std::span<const std::string_view> names) {
    return hash_path(names);
}
AnimationTargetId AnimationTargetId::from_name(std::string_view name) {
    std::string_view one[] = {name};
    return hash_path(one);
}

}  // namespace engine
