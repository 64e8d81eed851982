#include "zoo-state/hashing/mix64.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace kelvane_zoo_state::hashing {
namespace {

// The SplitMix64 generator: a Weyl sequence stepped by the golden gamma, each state passed through the mix.
std::uint64_t splitmix64_next(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    return mix64(state);
}

TEST(Mix64, DrivesSplitMix64ToItsPublishedOutputs) {
    struct Case {
        std::uint64_t seed;
        std::array<std::uint64_t, 5> outputs;
    };
    const std::array<Case, 2> cases = {{
        {1234567,
         {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull, 4593380528125082431ull,
          16408922859458223821ull}},
        {0,
         {0xe220a8397b1dcdafull, 0x6e789e6aa1b965f4ull, 0x06c45d188009454full, 0xf88bb8a8724c81ecull,
          0x1b39896a51a8749bull}},
    }};
    for (const Case& c : cases) {
        std::uint64_t state = c.seed;
        for (std::uint64_t expected : c.outputs)
            EXPECT_EQ(splitmix64_next(state), expected) << "seed " << c.seed;
    }
}

}  // namespace
}  // namespace kelvane_zoo_state::hashing
