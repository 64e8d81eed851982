// Child fields of definition elements: candidate order, text fallback of required fields, numbers of each width with
// their defaults and errors, flags and ids.
#include "game-assets/world_definitions/lower/child_field_readers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::LoweringSourceSet;
using source_document::OrderedSourceElement;

template <std::size_t N>
using Names = std::array<std::string_view, N>;

const OrderedSourceElement& fields() {
    static const LoweringSourceSet set{
        {"a.xml", R"(<e id="a"><weather Id=" Rain " count="12" big="70000" neg="-3" f="0.5f" on="YES" off="0" )"
                  R"(odd="sometimes" blank=" ">storm</weather><bare/><Weather_Two/></e>)"}};
    return *find_source_child_element(set.definition("a").element(), "WEATHER");
}

TEST(ChildFieldTest, RequiredFieldsFallBackToTheFirstTextAndNameTheFirstCandidate) {
    const auto& element = fields();
    EXPECT_EQ(read_required_child_field_text(element, Names<2>{"name", "id"}), " Rain ");
    EXPECT_EQ(read_required_child_field_text(element, Names<1>{"name"}), "storm");
    EXPECT_EQ(read_required_child_field_u8(element, Names<1>{"count"}), 12);
    EXPECT_EQ(read_required_child_field_i32(element, Names<1>{"neg"}), -3);
    EXPECT_EQ(read_required_child_field_f64(element, Names<1>{"f"}), 0.5);

    // Only direct children are searched.
    EXPECT_EQ(find_source_child_element(element, "bare"), nullptr);
    const std::pair<tl::expected<double, WorldDefinitionLoweringError>, std::string> failures[] = {
        {read_required_child_field_u16(element, Names<1>{"big"}).map([](auto v) { return double(v); }),
         "invalid child field big: 70000"},
        {read_required_child_field_u32(element, Names<2>{"neg", "count"}).map([](auto v) { return double(v); }),
         "invalid child field neg: -3"},
        {read_required_child_field_f32(element, Names<1>{"missing"}).map([](auto v) { return double(v); }),
         "invalid child field missing: storm"},
    };
    for (const auto& [result, message] : failures) {
        ASSERT_FALSE(result) << message;
        EXPECT_EQ(result.error().display(), "<world-definition-document>:0..0: " + message);
    }
}

TEST(ChildFieldTest, OptionalFieldsReadOnlyAttributesWithDefaults) {
    const auto& element = fields();
    EXPECT_EQ(read_child_field_u32(element, Names<1>{"missing"}, 9), 9U);
    EXPECT_EQ(read_child_field_i16(element, Names<2>{"missing", "neg"}), -3);
    EXPECT_EQ(read_child_field_u64(element, Names<1>{"big"}), 70000U);
    EXPECT_EQ(read_child_field_f32(element, Names<1>{"f"}), 0.5F);
    EXPECT_EQ(read_child_field_u16_pair(element, {"count", "missing"}, {1, 2}), (std::array<std::uint16_t, 2>{12, 2}));
    EXPECT_EQ(read_child_field_i16_triple(element, {"neg", "count", "nothing"}, {0, 0, 7}),
              (std::array<std::int16_t, 3>{-3, 12, 7}));
    EXPECT_EQ(read_child_field_u32_pair(element, {"missing", "neg"}, {0, 0}).error().message,
              "invalid child field neg: -3");
    EXPECT_EQ(read_child_field_i32(element, Names<1>{"f"}).error().message, "invalid child field f: 0.5f");
    // A later candidate's bad text is reported under the first candidate's name.
    EXPECT_EQ(read_child_field_u16(element, Names<2>{"missing", "neg"}, 0).error().message,
              "invalid child field missing: -3");
}

TEST(ChildFieldTest, FlagsAndIds) {
    const auto& element = fields();
    EXPECT_EQ(read_child_field_bool(element, Names<1>{"on"}, false), true);
    EXPECT_EQ(read_child_field_bool(element, Names<1>{"off"}, true), false);
    EXPECT_EQ(read_child_field_bool(element, Names<1>{"missing"}, true), true);
    EXPECT_EQ(read_child_field_bool(element, Names<1>{"odd"}, true).error().message, "invalid child boolean sometimes");
    EXPECT_EQ(read_child_field_stable_id(element, Names<1>{"id"}),
              kelvane_game_data::stable_id::stable_id_from_name("rain"));
    EXPECT_EQ(read_child_field_stable_id(element, Names<1>{"blank"}), std::nullopt);
    EXPECT_EQ(read_child_field_stable_id(element, Names<1>{"missing"}), std::nullopt);
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
