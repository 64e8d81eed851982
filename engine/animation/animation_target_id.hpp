// The identity of an animated node inside an animated tree: a 128-bit hash of the names on the path from the
// animation root down to the node. Clips address nodes by it and each animated node carries it, so a clip plays on
// any tree whose nodes have the same names, whatever entities they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct AnimationTargetId {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    // The id of the node reached by `names`, root first. Each name counts whole, so {"ab", "c"} and {"a", "bc"}
    // differ.
    static AnimationTargetId from_names(std::span<const std::string> names);
    static AnimationTargetId from_names(std::span<const std::string_view> names);
    // The id of a path of one name.
    static AnimationTargetId from_name(std::string_view name);

    friend bool operator==(const AnimationTargetId&, const AnimationTargetId&) = default;
    friend auto operator<=>(const AnimationTargetId&, const AnimationTargetId&) = default;
};

struct AnimationTargetIdHash {
    std::size_t operator()(const AnimationTargetId& id) const noexcept {
        return static_cast<std::size_t>(id.low ^ (id.high * 0x9e3779b97f4a7c15ULL));
    }
};

}  // namespace engine
