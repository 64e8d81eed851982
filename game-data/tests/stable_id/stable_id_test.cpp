// Stable ids: the derivation, the byte order and the hexadecimal form.
#include "game-data/stable_id/stable_id.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game-data/stable_id/blake3.hpp"

namespace kelvane_game_data::stable_id {
namespace {

TEST(StableIdTest, IsTheFirstSixteenBytesOfTheDigestOfTheTextAsWritten) {
    EXPECT_EQ(stable_id_to_hex(stable_id_from_name("")), "af1349b9f5f9a1a6a0404dea36dcc949");
    EXPECT_EQ(stable_id_to_hex(stable_id_from_name("Canopy")), "6b6fec48288f9b24e430d00f8938bf7b");
    EXPECT_EQ(stable_id_to_hex(stable_id_from_name("canopy")), "6cb8687d6ddf416bb85c08281478c0ee");
    EXPECT_EQ(stable_id_to_hex(stable_id_from_name("locale:currency_symbol")), "d71ba75ceeb4801899f89458cf4158ef");
    EXPECT_NE(stable_id_from_name("ui\\a.xml"), stable_id_from_name("ui/a.xml"));

    const std::string long_key(5000, 'k');
    const auto digest = blake3_hash(long_key);
    EXPECT_TRUE(std::equal(digest.begin(), digest.begin() + 16, stable_id_from_name(long_key).bytes.begin()));
}

TEST(StableIdTest, OrdersByteByByteLikeTwoBigEndianHalves) {
    auto halves = [](const StableId& id) {
        std::pair<std::uint64_t, std::uint64_t> value{};
        for (std::size_t i = 0; i < 8; ++i) {
            value.first = (value.first << 8) | id.bytes[i];
            value.second = (value.second << 8) | id.bytes[8 + i];
        }
        return value;
    };
    std::vector<StableId> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back(stable_id_from_name("key-" + std::to_string(i)));
    // Ids equal in their first half and different in the second, and ids differing only in the top bit.
    StableId high;
    high.bytes[0] = 0x80;
    StableId low_tail;
    low_tail.bytes[15] = 0x01;
    ids.push_back(high);
    ids.push_back(low_tail);
    ids.push_back(StableId{});

    std::vector<StableId> by_bytes = ids;
    std::sort(by_bytes.begin(), by_bytes.end());
    std::vector<StableId> by_halves = ids;
    std::sort(by_halves.begin(), by_halves.end(),
              [&](const StableId& a, const StableId& b) { return halves(a) < halves(b); });
    EXPECT_EQ(by_bytes, by_halves);
    EXPECT_EQ(by_bytes.front(), StableId{});
}

TEST(StableIdTest, HexFormIsTwoLowerCaseDigitsPerByteInByteOrder) {
    StableId id;
    for (std::uint8_t i = 0; i < 16; ++i)
        id.bytes[i] = i;
    EXPECT_EQ(stable_id_to_hex(id), "000102030405060708090a0b0c0d0e0f");
    id.bytes.fill(0xAB);
    EXPECT_EQ(stable_id_to_hex(id), "abababababababababababababababab");
}

}  // namespace
}  // namespace kelvane_game_data::stable_id
