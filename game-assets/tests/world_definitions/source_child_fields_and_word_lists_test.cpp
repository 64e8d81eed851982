// The shared child-field, word-list, staff-kind and duration readers of the policy and record lowerings.
#include "game-assets/world_definitions/lower/source_child_fields_and_word_lists.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_data::stable_id::StableId;
using kelvane_game_data::stable_id::stable_id_from_source_key;

OrderedSourceElement element(const std::string& xml) {
    auto parsed = kelvane_game_assets::source_document::parse_source_document(
        "e.xml", std::as_bytes(std::span<const char>(xml.data(), xml.size())));
    EXPECT_TRUE(parsed.has_value()) << xml;
    return parsed ? parsed->root : OrderedSourceElement{};
}

TEST(RequiredChildFields, AttributeThenOwnTextThenMissing) {
    constexpr std::array<std::string_view, 2> kCandidates = {"weight", "need"};
    struct Case {
        std::string xml;
        std::string expected;
    };
    const Case cases[] = {
        {"<e need='2' weight='3'/>", "3"},
        {"<e NEED='2'/>", "2"},
        {"<e><!-- c --><x/>7<y/>8</e>", "7"},
        {"<e><x>9</x></e>", "missing required child field weight"},
        {"<e weight='4000000000'/>", "invalid child field weight: 4000000000"},
        {"<e need='-1'/>", "invalid child field weight: -1"},
    };
    for (const Case& test : cases) {
        const auto read = read_required_child_field_u16(element(test.xml), kCandidates);
        EXPECT_EQ(read ? std::to_string(*read) : read.error().message, test.expected) << test.xml;
        if (!read) {
            EXPECT_EQ(read.error().path, "<world-definition-document>");
        }
    }
}

TEST(OptionalChildFields, BooleansAndSignedNumbersIgnoreTheText) {
    EXPECT_EQ(read_child_field_bool(element("<e>yes</e>"), single_name("flag"), false), false);
    EXPECT_EQ(read_child_field_bool(element("<e flag=' No '/>"), single_name("flag"), true), false);
    EXPECT_EQ(read_child_field_bool(element("<e flag='TRUE'/>"), single_name("flag"), false), true);
    const auto bad = read_child_field_bool(element("<e flag='maybe'/>"), single_name("flag"), false);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "invalid child boolean maybe");
    EXPECT_EQ(read_child_field_i16(element("<e>5</e>"), single_name("x"), -3), -3);
    EXPECT_EQ(read_child_field_i16(element("<e x='-32768'/>"), single_name("x"), 0), -32768);
}

TEST(SourceWordLists, IdListsAndFlagLists) {
    EXPECT_TRUE(collect_source_stable_id_list(std::nullopt).empty());
    EXPECT_EQ(collect_source_stable_id_list(" Lion,,tiger;\tBear ;"),
              (std::vector<StableId>{stable_id_from_source_key("lion"), stable_id_from_source_key("tiger"),
                                         stable_id_from_source_key("bear")}));
    // The bar separates flags but not ids.
    EXPECT_EQ(collect_source_stable_id_list("a|b").size(), 1u);

    const SourceFlagWordBits bits = [](std::string_view word) -> std::optional<std::uint64_t> {
        if (word == "red")
            return 1;
        if (word == "blue")
            return 4;
        return std::nullopt;
    };
    struct Case {
        std::optional<std::string_view> text;
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, "0"},
        {"", "0"},
        {" RED | blue;red,", "5"},
        {"red\nblue", "5"},
        {"red green", "unknown flag green"},
        {"Red-ish", "unknown flag Red-ish"},
    };
    for (const Case& test : cases) {
        const auto flags = parse_source_flag_list(test.text, bits);
        EXPECT_EQ(flags ? std::to_string(*flags) : flags.error().message, test.expected) << test.text.value_or("-");
    }
}

TEST(SourceWordLists, StaffKinds) {
    for (const auto& [word, expected] :
         {std::pair{"none", "0"}, std::pair{" Veterinarian ", "4"}, std::pair{"RECOVERY", "9"},
          std::pair{"vet", "unknown staff kind vet"}, std::pair{"Zoo Keeper", "unknown staff kind zoo keeper"}}) {
        const auto kind = parse_staff_kind(word);
        EXPECT_EQ(kind ? std::to_string(*kind) : kind.error().message, expected) << word;
    }
}

TEST(TypedDurations, SecondsBecomeNanosecondsAndAbsentIsZero) {
    LoweringSourceSet set({{"d.xml", "<d id='d' wait='0.25' bad='soon' negative='-2' MaxTravelDistPerSecond='x'/>"}});
    const SourceDefinition definition = set.definition("d");
    EXPECT_EQ(read_typed_field_duration_nanos(definition, "wait"), 250'000'000u);
    EXPECT_EQ(read_typed_field_duration_nanos(definition, "absent"), 0u);
    EXPECT_EQ(read_typed_field_duration_nanos(definition, "bad").error().message, "invalid bad: soon");
    EXPECT_EQ(read_typed_field_duration_nanos(definition, "negative").error().message,
              "seconds value exceeds stored duration");
    EXPECT_EQ(read_max_travel_dist_per_second(definition).error().message, "invalid MaxTravelDistPerSecond: x");
}

}  // namespace
}  // namespace lowering_test
