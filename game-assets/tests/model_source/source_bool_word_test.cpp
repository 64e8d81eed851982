#include "game-assets/model_source/source_bool_word.hpp"

#include <gtest/gtest.h>

namespace kelvane_game_assets::model_source {
namespace {

TEST(SourceBoolWordTest, ReadsTheSixWordsIgnoringCaseAndBlanks) {
    const std::pair<std::string_view, std::optional<bool>> cases[] = {
        {"1", true},          {" Yes ", true},      {"TRUE", true},     {"0", false},        {"no", false},
        {"\tFalse\n", false}, {"on", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt}, {"yes!", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parse_source_bool_word(text), value) << text;
}

}  // namespace
}  // namespace kelvane_game_assets::model_source
