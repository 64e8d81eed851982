// Catalogue keys: the key normaliser and the BLAKE3 hash behind the key (checked against reference digests).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "verification/verification_journey_script_parsing/catalogue_key_hashing.hpp"

namespace kelvane_verification::verification_journey_script_parsing {
namespace {

template <std::size_t N>
std::string hex(const std::array<std::uint8_t, N>& bytes) {
    std::string out;
    for (const auto byte : bytes) {
        out += fmt::format("{:02x}", byte);
    }
    return out;
}

// The reference input pattern: byte i is i mod 251.
std::string pattern(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

TEST(CatalogueKeyHashingTest, Blake3MatchesReferenceDigestsAcrossBlockAndChunkBoundaries) {
    const std::pair<std::size_t, std::string_view> cases[] = {
        {0, "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"},
        {1, "2d3adedff11b61f14c886e35afa036736dcd87a74d27b5c1510225d0f592e213"},
        {63, "e9bc37a594daad83be9470df7f7b3798297c3d834ce80ba85d6e207627b7db7b"},
        {64, "4eed7141ea4a5cd4b788606bd23f46e212af9cacebacdc7d1f4c6dc7f2511b98"},
        {65, "de1e5fa0be70df6d2be8fffd0e99ceaa8eb6e8c93a63f2d8d1c30ecb6b263dee"},
        {1023, "10108970eeda3eb932baac1428c7a2163b0e924c9a9e25b35bba72b28f70bd11"},
        {1024, "42214739f095a406f3fc83deb889744ac00df831c10daa55189b5d121c855af7"},
        {1025, "d00278ae47eb27b34faecf67b4fe263f82d5412916c1ffd97c8cb7fb814b8444"},
        {2048, "e776b6028c7cd22a4d0ba182a8bf62205d2ef576467e838ed6f2529b85fba24a"},
        {2049, "5f4d72f40d7a5f82b15ca2b2e44b1de3c2ef86c426c95c1af0b6879522563030"},
        {3072, "b98cb0ff3623be03326b373de6b9095218513e64f1ee2edd2525c7ad1e5cffd2"},
        {3073, "7124b49501012f81cc7f11ca069ec9226cecb8a2c850cfe644e327d22d3e1cd3"},
        {4096, "015094013f57a5277b59d8475c0501042c0b642e531b0a1c8f58d2163229e969"},
        {4097, "9b4052b38f1c5fc8b1f9ff7ac7b27cd242487b3d890d15c96a1c25b8aa0fb995"},
        {8193, "bab6c09cb8ce8cf459261398d2e7aef35700bf488116ceb94a36d0f5f1b7bc3b"},
        {31744, "62b6960e1a44bcc1eb1a611a8d6235b6b4b78f32e7abc4fb4c6cdcce94895c47"},
    };
    for (const auto& [length, digest] : cases) {
        EXPECT_EQ(hex(blake3_hash(pattern(length))), digest) << length;
    }
    EXPECT_EQ(hex(blake3_hash("abc")), "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
}

TEST(CatalogueKeyHashingTest, NormaliserTrimsSlashesAndLowerCasesAsciiOnly) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Objects/Bench", "objects/bench"},
        {"  \\\\Objects\\Bench\t", "objects/bench"},
        {"//a//B/", "a//b/"},
        {"\xC2\xA0x\xE3\x80\x80", "x"},
        {"\xC3\x89"
         "A",
         "\xC3\x89"
         "a"},
        {"/ x", " x"},
        {"", ""},
        {"///", ""},
    };
    for (const auto& [key, normalized] : cases) {
        EXPECT_EQ(normalize_source_key(key), normalized) << key;
    }
}

TEST(CatalogueKeyHashingTest, KeyIsTheFirstSixteenBytesOfTheNormalisedKeysHash) {
    const auto hash = blake3_hash("abc");
    const auto key = catalogue_key_from_text(" \\ABC ");
    EXPECT_TRUE(std::equal(key.bytes.begin(), key.bytes.end(), hash.begin()));
}

}  // namespace
}  // namespace kelvane_verification::verification_journey_script_parsing
