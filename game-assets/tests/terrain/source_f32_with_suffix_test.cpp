#include "game-assets/terrain/source/source_f32_with_suffix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvane_game_assets::terrain::source {
namespace {

TEST(SourceF32WithSuffixTest, RemovesEveryTrailingFThenReadsAStandardFloat) {
    const std::pair<std::string_view, std::optional<float>> cases[] = {
        {" 0.5f ", 0.5F},
        {"2ff", 2.0F},
        {"-1e3F", -1000.0F},
        {"+4", 4.0F},
        {".5", 0.5F},
        {"1e39", std::numeric_limits<float>::infinity()},
        {"Infinity", std::numeric_limits<float>::infinity()},
        {"1,5", std::nullopt},
        {"1'000", std::nullopt},
        {"", std::nullopt},
        {"ff", std::nullopt},
        {"inf", std::nullopt},
        {"1 2", std::nullopt},
        {"+-1", std::nullopt},
        {"nan(1)", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parse_source_f32_with_suffix(text), value) << text;
    EXPECT_TRUE(std::isnan(*parse_source_f32_with_suffix("NaN")));
}

}  // namespace
}  // namespace kelvane_game_assets::terrain::source
