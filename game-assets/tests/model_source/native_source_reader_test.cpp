#include "game-assets/model_source/netimmerse_nif_source/document_source_parsing_and_queries/native_source_reader.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kelvane_game_assets::model_source::netimmerse_nif_source {
namespace {

using Kind = NativeSourceReadError::Kind;

NativeSourceReader reader_over(const std::vector<std::uint8_t>& bytes, std::uint64_t cursor = 0) {
    return {bytes, cursor, "models/a.nif"};
}

TEST(NativeSourceReaderTest, FixedWidthReadsAreLittleEndianAndMayEndAtTheFileEnd) {
    const std::vector<std::uint8_t> bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    auto reader = reader_over(bytes);
    EXPECT_EQ(read_nif_u8(reader, "a"), 0x01);
    EXPECT_EQ(read_nif_u16(reader, "b"), 0x0302);
    EXPECT_EQ(read_nif_u32(reader, "c"), 0x07060504u);
    EXPECT_EQ(reader.cursor, bytes.size());
    EXPECT_EQ(nif_bytes_remaining(reader), 0u);
}

TEST(NativeSourceReaderTest, FloatsAreTakenBitForBit) {
    const std::vector<std::uint8_t> bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0xC0, 0x7F};
    auto reader = reader_over(bytes);
    EXPECT_EQ(read_nif_f32(reader, "one"), 1.0f);
    EXPECT_TRUE(std::isnan(*read_nif_f32(reader, "nan")));
}

TEST(NativeSourceReaderTest, ShortAndOverflowingReadsNameTheirField) {
    const std::vector<std::uint8_t> one{0xAA};
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::uint64_t cursor;
        int width;
        std::string detail;
    };
    const Case cases[] = {
        {"byte at end", 1, 1, "truncated NiNode flags"},
        {"u16 with one byte left", 0, 2, "truncated NiNode flags"},
        {"u32 with one byte left", 0, 4, "truncated NiNode flags"},
        {"u32 near the cursor limit", max - 1, 4, "NiNode flags cursor overflow"},
        {"u16 near the cursor limit", max, 2, "NiNode flags cursor overflow"},
        {"byte at the cursor limit", max, 1, "truncated NiNode flags"},
    };
    for (const auto& c : cases) {
        auto reader = reader_over(one, c.cursor);
        const auto error = c.width == 1   ? read_nif_u8(reader, "NiNode flags").error()
                           : c.width == 2 ? read_nif_u16(reader, "NiNode flags").error()
                                          : read_nif_u32(reader, "NiNode flags").error();
        EXPECT_EQ(error, (NativeSourceReadError{Kind::InvalidData, "models/a.nif", c.detail})) << c.name;
    }
}

TEST(NativeSourceReaderTest, CompositeReadsStopAtTheFirstMissingComponent) {
    std::vector<std::uint8_t> bytes(9 * 4, 0);
    bytes[0] = 0x00, bytes[1] = 0x00, bytes[2] = 0x80, bytes[3] = 0x3F;
    auto reader = reader_over(bytes);
    EXPECT_EQ(read_nif_matrix33(reader, "m")->at(0), 1.0f);

    const std::vector<std::uint8_t> eight(8, 0);
    auto cut = reader_over(eight);
    EXPECT_EQ(read_nif_vec3(cut, "NiAVObject translation").error().detail, "truncated NiAVObject translation");
    EXPECT_EQ(cut.cursor, 8u);

    auto quad = reader_over(bytes);
    EXPECT_EQ(read_nif_quad32(quad, "q")->size(), 4u);

    auto list = reader_over(eight);
    EXPECT_TRUE(read_nif_vec3_list(list, 0, "v")->empty());
    EXPECT_EQ(list.cursor, 0u);
    EXPECT_EQ(read_nif_vec3_list(list, 0xFFFF, "v").error().detail, "truncated v");
}

std::vector<std::uint8_t> string_field(std::uint32_t length, std::vector<std::uint8_t> text) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

TEST(NativeSourceReaderTest, StringsReadTheirLengthThenCheckedUtf8) {
    const auto empty = string_field(0, {});
    auto reader = reader_over(empty);
    EXPECT_EQ(read_nif_string(reader, "name"), "");
    EXPECT_EQ(reader.cursor, 4u);

    const auto text = string_field(3, {'a', 0xC3, 0xA9});
    auto text_reader = reader_over(text);
    EXPECT_EQ(read_nif_string(text_reader, "name"), "a\xC3\xA9");

    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint64_t cursor;
        Kind kind;
        std::string detail;
    };
    const Case cases[] = {
        {string_field(0xFFFFFFFF, {'a'}), 0, Kind::InvalidData, "truncated name"},
        {string_field(0xFFFFFFFF, {}), std::numeric_limits<std::uint64_t>::max() - 2, Kind::InvalidData,
         "name cursor overflow"},
        {string_field(1, {0xFF}), 0, Kind::InvalidUtf8, "name: invalid utf-8 sequence of 1 bytes from index 0"},
        {string_field(3, {'a', 0xE1, 0x80}), 0, Kind::InvalidUtf8, "name: incomplete utf-8 byte sequence from index 1"},
        {string_field(3, {0xE1, 0x80, 'a'}), 0, Kind::InvalidUtf8,
         "name: invalid utf-8 sequence of 2 bytes from index 0"},
        {string_field(2, {0xE0, 0x80}), 0, Kind::InvalidUtf8, "name: invalid utf-8 sequence of 1 bytes from index 0"},
    };
    for (const auto& c : cases) {
        auto r = reader_over(c.bytes, c.cursor);
        EXPECT_EQ(read_nif_string(r, "name").error(), (NativeSourceReadError{c.kind, "models/a.nif", c.detail}))
            << c.detail;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::model_source::netimmerse_nif_source
