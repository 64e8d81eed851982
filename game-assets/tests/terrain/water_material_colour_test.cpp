#include "game-assets/terrain/source/water_material_colour.hpp"

#include <gtest/gtest.h>

namespace kelvane_game_assets::terrain::source {
namespace {

TEST(WaterMaterialColourTest, ReadsThreeComponents) {
    const std::pair<std::string_view, std::array<std::uint8_t, 3>> cases[] = {
        {"255 128 0", {255, 128, 0}},
        {"255. 128. 0.", {255, 128, 0}},
        {" \t255\n\r\f128 \t 0 \n", {255, 128, 0}},
        {"+7 007 1", {7, 7, 1}},
    };
    for (const auto& [text, rgb] : cases) {
        const auto read = parse_water_material_rgb(text);
        ASSERT_TRUE(read.has_value()) << text << ": " << read.error().message;
        EXPECT_EQ(*read, rgb) << text;
    }
}

TEST(WaterMaterialColourTest, BadPiecesAndWrongCountsFail) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1.5 0 0", "water material has an invalid RGB colour"},
        {"256 0 0", "water material has an invalid RGB colour"},
        {"-0 0 0", "water material has an invalid RGB colour"},
        {"0x10 0 0", "water material has an invalid RGB colour"},
        {". 0 0", "water material has an invalid RGB colour"},
        {"1.. 0 0", "water material has an invalid RGB colour"},
        {"+ 0 0", "water material has an invalid RGB colour"},
        {"++1 0 0", "water material has an invalid RGB colour"},
        {"99999999999999999999 0 0", "water material has an invalid RGB colour"},
        {"1 2 3 x", "water material has an invalid RGB colour"},
        {"1 2", "water material RGB colour has the wrong size"},
        {"1 2 3 4", "water material RGB colour has the wrong size"},
        {"", "water material RGB colour has the wrong size"},
        {" \t ", "water material RGB colour has the wrong size"},
    };
    for (const auto& [text, message] : cases) {
        const auto read = parse_water_material_rgb(text);
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error().message, message) << text;
    }
}

TEST(WaterMaterialColourTest, StepEndsAtTheFirstBadPiece) {
    std::optional<WaterMaterialColourError> failure = WaterMaterialColourError{"earlier"};
    WaterMaterialColourComponents components{"4 z 5", false, &failure};
    EXPECT_EQ(parse_water_material_colour_component(components), std::optional<std::uint8_t>(4));
    EXPECT_EQ(failure->message, "earlier");
    EXPECT_EQ(parse_water_material_colour_component(components), std::nullopt);
    EXPECT_EQ(failure->message, "water material has an invalid RGB colour");
    EXPECT_EQ(parse_water_material_colour_component(components), std::nullopt);
}

}  // namespace
}  // namespace kelvane_game_assets::terrain::source
