// The canonical form of classic keys and the ids made from it.
#include "game-data/stable_id/source_key.hpp"

#include <gtest/gtest.h>

namespace kelvane_game_data::stable_id {
namespace {

TEST(SourceKeyTest, TrimsTurnsBackslashesDropsLeadingSlashesAndLowerCasesAscii) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {" \\Entities\\Animals\\Lion.XML ", "entities/animals/lion.xml"},
        {"//a//B/", "a//b/"},
        {"  \t\n ", ""},
        {"\xC2\xA0x\xE3\x80\x80", "x"},  // no-break space and ideographic space trimmed
        {"\xE2\x80\xA8y\xC2\x85", "y"},  // line separator and next line trimmed
        {"\xC3\x89"
         "A",
         "\xC3\x89"
         "a"},          // non-ASCII letters keep their case
        {"/ x", " x"},  // inner blanks stay
        {"LOCALE:Month_Year", "locale:month_year"},
        {"\x85z", "\x85z"},  // a lone continuation byte is not white space
    };
    for (const auto& [key, normalized] : cases)
        EXPECT_EQ(normalize_source_key(key), normalized) << key;
}

TEST(SourceKeyTest, KeysThatNormaliseAlikeShareOneId) {
    EXPECT_EQ(stable_id_from_source_key(" \\Help\\Intro"), stable_id_from_name("help/intro"));
    EXPECT_EQ(stable_id_from_source_key("Help/Intro"), stable_id_from_source_key("help\\intro"));
    EXPECT_NE(stable_id_from_source_key("a b"), stable_id_from_source_key("ab"));
    EXPECT_NE(stable_id_from_source_key("\xC3\x89"), stable_id_from_source_key("\xC3\xA9"));
}

}  // namespace
}  // namespace kelvane_game_data::stable_id
