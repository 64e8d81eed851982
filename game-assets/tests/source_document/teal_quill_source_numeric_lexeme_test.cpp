// The loose number rule of classic documents across the eight widths.
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvane_game_assets::source_document {
namespace {

// What each width gives for one text: the value, or nothing.
struct Widths {
    std::optional<std::uint8_t> u8;
    std::optional<std::uint16_t> u16;
    std::optional<std::uint32_t> u32;
    std::optional<std::uint64_t> u64;
    std::optional<std::int16_t> i16;
    std::optional<std::int32_t> i32;
    std::optional<float> f32;
    std::optional<double> f64;

    friend bool operator==(const Widths&, const Widths&) = default;
};

Widths all_widths(std::string_view text) {
    return {parse_source_u8(text),  parse_source_u16(text), parse_source_u32(text), parse_source_u64(text),
            parse_source_i16(text), parse_source_i32(text), parse_source_f32(text), parse_source_f64(text)};
}

Widths every_width(std::int64_t value) {
    return {static_cast<std::uint8_t>(value),  static_cast<std::uint16_t>(value), static_cast<std::uint32_t>(value),
            static_cast<std::uint64_t>(value), static_cast<std::int16_t>(value),  static_cast<std::int32_t>(value),
            static_cast<float>(value),         static_cast<double>(value)};
}

Widths floats_only(double value) {
    return {
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, static_cast<float>(value),
        value};
}

TEST(SourceNumericLexemeTest, EachTextGivesTheSameAnswerAcrossTheWidthsItFits) {
    const Widths none{};
    const std::pair<std::string_view, Widths> cases[] = {
        {" 42 ", every_width(42)},
        {"42f", every_width(42)},
        {"42F", every_width(42)},
        {"\t\xC2\xA0"
         "42\xE3\x80\x80",
         every_width(42)},
        {"007", every_width(7)},
        {"+7", every_width(7)},
        {"12f", every_width(12)},
        {"42ff", none},
        {"42 f", none},
        {"f", none},
        {"F", none},
        {"   ", none},
        {"", none},
        {"+", none},
        {"-", none},
        {"1'000", {std::nullopt, 1000, 1000, 1000, 1000, 1000, 1000.0F, 1000.0}},
        {"1'000'000", {std::nullopt, std::nullopt, 1000000, 1000000, std::nullopt, 1000000, 1e6F, 1e6}},
        {"'5", none},
        {"5'", none},
        {"1''0", none},
        {"1'x0", none},
        {"x'1", none},
        {"3,25", floats_only(3.25)},
        {"3,25f", floats_only(3.25)},
        {"1'234,5", floats_only(1234.5)},
        {"1,000", floats_only(1.0)},
        {",5", none},
        {"5,", none},
        {"a,5", none},
        {"1,2,3", none},
        {"1,000.5", none},
        {"1.5", floats_only(1.5)},
        {".5", floats_only(0.5)},
        {"5.", floats_only(5.0)},
        {".", none},
        {"1e3", floats_only(1000.0)},
        {"1E-2F", floats_only(0.01)},
        {"1e", none},
        {"1e+", none},
        {"0x10", none},
        {"1_000", none},
        {"++1", none},
        {"- 1", none},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(all_widths(text), expected) << "text: [" << text << "]";
}

TEST(SourceNumericLexemeTest, SignsAndRangesFollowTheWidth) {
    const Widths minus_seven{std::nullopt, std::nullopt, std::nullopt, std::nullopt, -7, -7, -7.0F, -7.0};
    EXPECT_EQ(all_widths("-7"), minus_seven);
    EXPECT_EQ(parse_source_u8("-0"), std::nullopt);
    EXPECT_EQ(parse_source_i16("-0"), 0);
    EXPECT_EQ(parse_source_u8("255"), 255);
    EXPECT_EQ(parse_source_u8("256"), std::nullopt);
    EXPECT_EQ(parse_source_u16("65535"), 65535);
    EXPECT_EQ(parse_source_u16("65536"), std::nullopt);
    EXPECT_EQ(parse_source_i16("-32768"), -32768);
    EXPECT_EQ(parse_source_i16("32768"), std::nullopt);
    EXPECT_EQ(parse_source_i16("-32769"), std::nullopt);
    EXPECT_EQ(parse_source_i32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parse_source_i32("2147483648"), std::nullopt);
    EXPECT_EQ(parse_source_i64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse_source_i64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parse_source_i64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(parse_source_i64("-9223372036854775809"), std::nullopt);
    EXPECT_EQ(parse_source_u32("4294967295"), 4294967295u);
    EXPECT_EQ(parse_source_u32("4294967296"), std::nullopt);
    EXPECT_EQ(parse_source_u64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(parse_source_u64("18446744073709551616"), std::nullopt);
    EXPECT_EQ(parse_source_u64("99999999999999999999999"), std::nullopt);
    EXPECT_EQ(parse_source_u64("000000000000000000000000018446744073709551615"),
              std::numeric_limits<std::uint64_t>::max());
}

TEST(SourceNumericLexemeTest, FloatWordsOverflowAndUnderflow) {
    EXPECT_TRUE(std::isnan(*parse_source_f32("NaN")));
    EXPECT_TRUE(std::isnan(*parse_source_f64("nan")));
    EXPECT_EQ(parse_source_f32("-infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(parse_source_f64("Infinity"), std::numeric_limits<double>::infinity());
    for (const std::string_view word : {"inf", "INF", "-inf", "nan(1)", "infinit", "+nan5"}) {
        EXPECT_EQ(parse_source_f32(word), std::nullopt) << word;
        EXPECT_EQ(parse_source_f64(word), std::nullopt) << word;
    }
    EXPECT_EQ(parse_source_f32("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parse_source_f32("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(parse_source_f64("1e309"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_source_f64("1e99999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_source_f32("1e-50"), 0.0F);
    EXPECT_EQ(parse_source_f64("0.0000001e-999999"), 0.0);
    EXPECT_EQ(parse_source_f32("1e-45"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(parse_source_f32("0.1"), 0.1F);
    EXPECT_EQ(parse_source_f64("0.1"), 0.1);
    EXPECT_EQ(parse_source_f32("16777217"), 16777216.0F);  // ties to even
    EXPECT_EQ(parse_source_f32("340282356779733661637539395458142568448"), std::numeric_limits<float>::infinity());
}

TEST(SourceNumericLexemeTest, TheCommonCaseBorrowsTheInput) {
    const std::string_view text = " 12.5 ";
    const auto lexeme = normalize_source_numeric_lexeme(text);
    ASSERT_TRUE(lexeme);
    EXPECT_TRUE(lexeme->is_borrowed());
    EXPECT_EQ(lexeme->view().data(), text.data() + 1);
    const auto rewritten = normalize_source_numeric_lexeme("1'234,5f");
    ASSERT_TRUE(rewritten);
    EXPECT_FALSE(rewritten->is_borrowed());
    EXPECT_EQ(rewritten->view(), "1234.5");
}

}  // namespace
}  // namespace kelvane_game_assets::source_document
