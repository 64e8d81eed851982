#include "zoo-state/hashing/siphash13.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kelvane_zoo_state::hashing {
namespace {

// The published SipHash-1-3 vectors: key 00 01 .. 0f, message 00 01 .. (n - 1) for n = 0..63, each hash read as a
// little-endian 64-bit number.
constexpr std::array<std::uint64_t, 64> kPublishedVectors = {
    0xabac0158050fc4dc, 0xc9f49bf37d57ca93, 0x82cb9b024dc7d44d, 0x8bf80ab8e7ddf7fb, 0xcf75576088d38328,
    0xdef9d52f49533b67, 0xc50d2b50c59f22a7, 0xd3927d989bb11140, 0x369095118d299a8e, 0x25a48eb36c063de4,
    0x79de85ee92ff097f, 0x70c118c1f94dc352, 0x78a384b157b4d9a2, 0x306f760c1229ffa7, 0x605aa111c0f95d34,
    0xd320d86d2a519956, 0xcc4fdd1a7d908b66, 0x9cf2689063dbd80c, 0x8ffc389cb473e63e, 0xf21f9de58d297d1c,
    0xc0dc2f46a6cce040, 0xb992abfe2b45f844, 0x7ffe7b9ba320872e, 0x525a0e7fdae6c123, 0xf464aeb267349c8c,
    0x45cd5928705b0979, 0x3a3e35e3ca9913a5, 0xa91dc74e4ade3b35, 0xfb0bed02ef6cd00d, 0x88d93cb44ab1e1f4,
    0x540f11d643c5e663, 0x2370dd1f8c21d1bc, 0x81157b6c16a7b60d, 0x4d54b9e57a8ff9bf, 0x759f12781f2a753e,
    0xcea1a3bebf186b91, 0x2cf508d3ada26206, 0xb6101c2da3c33057, 0xb3f47496ae3a36a1, 0x626b57547b108392,
    0xc1d2363299e41531, 0x667cc1923f1ad944, 0x65704ffec8138825, 0x24f280d1c28949a6, 0xc2ca1cedfaf8876b,
    0xc2164bfc9f042196, 0xa16e9c9368b1d623, 0x49fb169c8b5114fd, 0x9f3143f8df074c46, 0xc6fdaf2412cc86b3,
    0x7eaf49d10a52098f, 0x1cf313559d292f9a, 0xc44a30dda2f41f12, 0x36fae98943a71ed0, 0x318fb34c73f0bce6,
    0xa27abf3670a7e980, 0xb4bcc0db243c6d75, 0x23f8d852fdb71513, 0x8f035f4da67d8a08, 0xd89cd0e5b7e8f148,
    0xf6f4e6bcf7a644ee, 0xaec59ad80f1837f2, 0xc3b2f6154b6694e0, 0x9d199062b7bbb3a8,
};

constexpr std::uint64_t kKey0 = 0x0706050403020100ull;
constexpr std::uint64_t kKey1 = 0x0f0e0d0c0b0a0908ull;

std::vector<std::uint8_t> counting_bytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

TEST(SipHash13, MatchesThePublishedVectors) {
    for (std::size_t n = 0; n < kPublishedVectors.size(); ++n) {
        EXPECT_EQ(siphash13(kKey0, kKey1, counting_bytes(n)), kPublishedVectors[n]) << "length " << n;
    }
}

TEST(SipHash13, MatchesWithBothKeysZero) {
    // Cross-checked against two independent implementations with zero keys.
    EXPECT_EQ(siphash13(0, 0, counting_bytes(1)), 0x68a914128e01e473ull);
    EXPECT_EQ(siphash13(0, 0, counting_bytes(8)), 0xead411e67ebe2eeaull);
    EXPECT_EQ(siphash13(0, 0, counting_bytes(20)), 0x639e355ae68c0100ull);
}

TEST(SipHash13, PiecesHashLikeTheirConcatenation) {
    const std::vector<std::uint8_t> bytes = counting_bytes(63);
    for (std::size_t first = 0; first <= bytes.size(); ++first) {
        for (std::size_t second = first; second <= bytes.size(); second += 5) {
            SipHasher13 hasher(kKey0, kKey1);
            const std::span<const std::uint8_t> all(bytes);
            hasher.write(all.subspan(0, first));
            hasher.write(all.subspan(first, second - first));
            hasher.write(all.subspan(second));
            ASSERT_EQ(hasher.finish(), kPublishedVectors[63]) << first << ", " << second;
        }
    }
}

TEST(SipHash13, WritesIntegersLittleEndian) {
    SipHasher13 hasher(kKey0, kKey1);
    hasher.write_u32_le(0x03020100u);
    hasher.write_u64_le(0x0b0a090807060504ull);
    EXPECT_EQ(hasher.finish(), kPublishedVectors[12]);
    // finish leaves the hasher usable.
    hasher.write(std::array<std::uint8_t, 1>{0x0c});
    EXPECT_EQ(hasher.finish(), kPublishedVectors[13]);
}

}  // namespace
}  // namespace kelvane_zoo_state::hashing
