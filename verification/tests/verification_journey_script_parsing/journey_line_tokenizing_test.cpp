// Words of one journey line: white space, quoted names and comments.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "verification/verification_journey_script_parsing/journey_line_tokenizing.hpp"

namespace kelvane_verification::verification_journey_script_parsing {
namespace {

struct TokenCase {
    std::string_view line;
    std::vector<std::string> words;
};

TEST(JourneyLineTokenizingTest, SplitsWordsQuotedNamesAndComments) {
    const TokenCase cases[] = {
        {"", {}},
        {" \t\v\f ", {}},
        {"# only a comment", {}},
        {"click \"Play Map\" # go", {"click", "Play Map"}},
        {"click Play#Map", {"click", "Play"}},
        {"word# comment", {"word"}},
        {"#x \"never closed", {}},
        // A quoted name keeps white space and "#", and may be empty.
        {"type \"a # b\"", {"type", "a # b"}},
        {"\"\"", {""}},
        {"\"\"\"\"", {"", ""}},
        // A quoted word ends at its closing quote; what follows at once is the next word.
        {"\"a\"b", {"a", "b"}},
        {"\"a\"\"b\"", {"a", "b"}},
        // A double quote inside a bare word is an ordinary character.
        {"a\"b c", {"a\"b", "c"}},
        // Unicode white space separates words; other characters do not.
        {"a\xC2\xA0"
         "b\xE3\x80\x80"
         "c\xE2\x80\x83"
         "d",
         {"a", "b", "c", "d"}},
        {"a\xE2\x80\x8B"
         "b",
         {"a\xE2\x80\x8B"
          "b"}},
        {"wait 1\r", {"wait", "1"}},
        // Bytes that are not text belong to the word they stand in.
        {"\xFF a", {"\xFF", "a"}},
    };
    for (const auto& [line, words] : cases) {
        const auto tokenized = tokenize_journey_line(line);
        ASSERT_TRUE(tokenized) << line;
        EXPECT_EQ(*tokenized, words) << line;
    }
}

TEST(JourneyLineTokenizingTest, QuotedNameWithoutClosingQuoteFails) {
    for (const std::string_view line : {"click \"Play Map", "\"", "a \"b\" \"c"}) {
        const auto tokenized = tokenize_journey_line(line);
        ASSERT_FALSE(tokenized) << line;
        EXPECT_EQ(tokenized.error(), "unterminated quoted name");
    }
}

}  // namespace
}  // namespace kelvane_verification::verification_journey_script_parsing
