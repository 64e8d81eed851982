// Value texts of definition attributes: labelled numbers, colours, triplets, numbered names, id and flag lists, and
// the word tables, each with its error text.
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;

std::string error_text(const WorldDefinitionLoweringError& error) {
    return error.display();
}

TEST(SourceValueTextTest, ColoursTripletsAndLabelledNumbers) {
    EXPECT_EQ(parse_source_rgb_color(" 255\t0\n1 "), (std::array<std::uint16_t, 3>{65535, 0, 257}));
    EXPECT_EQ(parse_source_f32_triplet("1 -2.5 3f"), (std::array<float, 3>{1.0F, -2.5F, 3.0F}));
    EXPECT_EQ(parse_labelled_source_f32("1'000.5", "width"), 1000.5F);
    const std::pair<std::string, std::string> failures[] = {
        {error_text(parse_source_rgb_color("1 2").error()), "invalid RGB color 1 2"},
        {error_text(parse_source_rgb_color("1 2 x").error()), "invalid RGB color 1 2 x"},
        {error_text(parse_source_rgb_color("1 256 3").error()), "RGB channel exceeds 255: 256"},
        {error_text(parse_source_f32_triplet("1 2 3 4").error()), "invalid float triplet 1 2 3 4"},
        {error_text(parse_labelled_source_f32("wide", "width").error()), "invalid width: wide"},
    };
    for (const auto& [text, message] : failures)
        EXPECT_EQ(text, "<world-definition-document>:0..0: " + message);
}

TEST(SourceValueTextTest, NumberedNames) {
    using Suffix = std::optional<std::pair<std::uint16_t, std::string_view>>;
    EXPECT_EQ(parse_source_word_number_suffix("pt", "Price12", "v"), (Suffix{{12, "v"}}));
    EXPECT_EQ(parse_source_word_number_suffix("pt", "time+3", "v"), (Suffix{{3, "v"}}));
    for (std::string_view name : {"cost1", "price", "price1x", "price65536", "price-1", ""})
        EXPECT_EQ(parse_source_word_number_suffix("pt", name, "v"), std::nullopt) << name;
    EXPECT_EQ(parse_letter_prefixed_u16("T07", 't'), 7);
    for (std::string_view name : {"tt1", "t", "s1", "t+"})
        EXPECT_EQ(parse_letter_prefixed_u16(name, 't'), std::nullopt) << name;
}

TEST(SourceValueTextTest, IdAndFlagLists) {
    EXPECT_EQ(collect_source_stable_id_list(" Lion,,Tiger ;\\Bear"),
              (std::vector{stable_id_from_name("lion"), stable_id_from_name("tiger"), stable_id_from_name("bear")}));
    EXPECT_TRUE(collect_source_stable_id_list(std::nullopt).empty());
    const SourceFlagBit bit_of = [](std::string_view word) -> std::optional<std::uint64_t> {
        if (word == "buildable")
            return 2;
        if (word == "modded")
            return 32;
        return std::nullopt;
    };
    EXPECT_EQ(parse_source_flag_list(" Buildable|modded ;buildable", bit_of), 34U);
    EXPECT_EQ(parse_source_flag_list(std::nullopt, bit_of), 0U);
    EXPECT_EQ(error_text(parse_source_flag_list("buildable, Hidden", bit_of).error()),
              "<world-definition-document>:0..0: unknown flag Hidden");
}

TEST(SourceWordTableTest, WordsInNormalFormAndTheirErrors) {
    EXPECT_EQ(parse_staff_kind(" Paleontologist "), 8);
    EXPECT_EQ(parse_guest_rarity("RARE"), 2);
    EXPECT_EQ(parse_guest_memory_replacement("LowestAbsoluteValue"), 1);
    EXPECT_EQ(parse_guest_need("rest"), 4);
    EXPECT_EQ(parse_guest_need("Restroom"), 5);
    const std::pair<std::string, std::string> failures[] = {
        {error_text(parse_staff_kind("Zoo Keeper").error()), "unknown staff kind zoo keeper"},
        {error_text(parse_guest_rarity("legendary").error()), "unknown guest rarity legendary"},
        {error_text(parse_guest_memory_replacement("newest").error()), "unknown memory replacement newest"},
        {error_text(parse_guest_need("Fun").error()), "unknown guest need fun"},
    };
    for (const auto& [text, message] : failures)
        EXPECT_EQ(text, "<world-definition-document>:0..0: " + message);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
