// The decimal number syntax of localisation and sound document attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game-assets/text_numbers/standard_number_syntax.hpp"

namespace {

using namespace kelvane_game_assets::text_numbers;

TEST(StandardNumberSyntax, Floats) {
    const std::pair<const char*, float> parsed[] = {
        {"12", 12.0f},  {"-3.5", -3.5f}, {"+.5", 0.5f},   {"5.", 5.0f},      {"1e3", 1000.0f},
        {"2E-1", 0.2f}, {"0", 0.0f},     {"1e-60", 0.0f}, {"-1e-60", -0.0f},
    };
    for (const auto& [text, value] : parsed) {
        const auto result = parse_standard_f32(text);
        ASSERT_TRUE(result.has_value()) << text;
        EXPECT_EQ(*result, value) << text;
    }
    EXPECT_EQ(parse_standard_f32("1e40"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parse_standard_f32("-1e400"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(parse_standard_f32("INF"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parse_standard_f32("-Infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(*parse_standard_f32("NaN")));

    for (const char* text :
         {"", " 1", "1 ", "abc", "1.2.3", ".", "e5", "1e", "0x10", "1,5", "1f", "+-1", "nan(1)", "infinit"})
        EXPECT_EQ(parse_standard_f32(text), std::nullopt) << text;
}

TEST(StandardNumberSyntax, ShortInfinityWordCanBeRefused) {
    constexpr auto refused = ShortInfinityWord::Refused;
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (const char* text : {"inf", "INF", "-Inf", "+iNf"})
        EXPECT_EQ(parse_standard_f32(text, refused), std::nullopt) << text;
    EXPECT_EQ(parse_standard_f32("INFINITY", refused), infinity);
    EXPECT_EQ(parse_standard_f32("-infinity", refused), -infinity);
    EXPECT_TRUE(std::isnan(*parse_standard_f32("nan", refused)));
    EXPECT_EQ(parse_standard_f32("1e40", refused), infinity);
    EXPECT_EQ(parse_standard_f32("2.5", refused), 2.5f);
}

TEST(StandardNumberSyntax, Integers) {
    EXPECT_EQ(parse_standard_i16("-3"), -3);
    EXPECT_EQ(parse_standard_i16("+32767"), 32767);
    EXPECT_EQ(parse_standard_i16("-32768"), -32768);
    EXPECT_EQ(parse_standard_i16("40000"), std::nullopt);
    EXPECT_EQ(parse_standard_i16("-32769"), std::nullopt);
    EXPECT_EQ(parse_standard_u8("255"), 255);
    EXPECT_EQ(parse_standard_u8("+7"), 7);
    EXPECT_EQ(parse_standard_u8("00012"), 12);
    for (const char* text : {"256", "300", "-0", "-1", "", "+", " 1", "1.0", "99999999999999999999"})
        EXPECT_EQ(parse_standard_u8(text), std::nullopt) << text;
    EXPECT_EQ(parse_standard_i16("-"), std::nullopt);
}

}  // namespace
