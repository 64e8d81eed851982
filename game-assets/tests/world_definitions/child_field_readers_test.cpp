// Child fields of definition elements and the small text parsers of the lowerings: required fields falling back
// to the element's text, booleans, colours, float triplets, letter-numbered names and id lists.
#include "game-assets/world_definitions/lower/child_field_readers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;
using source_document::OrderedSourceDocument;

OrderedSourceDocument parse(std::string_view xml) {
    auto document =
        source_document::parse_source_document("t.xml", std::as_bytes(std::span<const char>(xml.data(), xml.size())));
    EXPECT_TRUE(document) << xml;
    return document ? std::move(*document) : OrderedSourceDocument{};
}

std::string placeholder_error(std::string_view message) {
    return "<world-definition-document>:0..0: " + std::string(message);
}

TEST(ChildFieldReadersTest, RequiredFieldsTakeTheFirstCandidateThenTheElementText) {
    constexpr std::array<std::string_view, 2> kDayFraction = {"dayFraction", "time"};
    struct Case {
        std::string_view xml;
        std::optional<std::uint16_t> value;
        std::string_view error;
    };
    const Case cases[] = {
        {R"(<k time="7" day_fraction="9"/>)", 9, ""},
        {R"(<k time="7"/>)", 7, ""},
        {R"(<k> 12 </k>)", 12, ""},
        {R"(<k/>)", std::nullopt, "missing required child field dayFraction"},
        {R"(<k time="70000"/>)", std::nullopt, "invalid child field time: 70000"},
        {R"(<k>x</k>)", std::nullopt, "invalid child field dayFraction: x"},
    };
    for (const Case& c : cases) {
        const OrderedSourceDocument document = parse(c.xml);
        const auto value = read_required_child_field_u16(document.root, kDayFraction);
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.xml;
        } else {
            ASSERT_FALSE(value) << c.xml;
            EXPECT_EQ(value.error().display(), placeholder_error(c.error));
        }
    }
}

TEST(ChildFieldReadersTest, OptionalFieldsReadAttributesOnlyAndBooleansTakeSixWords) {
    const OrderedSourceDocument document = parse(R"(<k a=" Yes " b="0" c="maybe" n="-5">3</k>)");
    constexpr std::string_view a = "a", b = "b", c = "c", n = "n", missing = "missing";
    EXPECT_EQ(read_child_field_bool(document.root, std::span(&a, 1), false), true);
    EXPECT_EQ(read_child_field_bool(document.root, std::span(&b, 1), true), false);
    EXPECT_EQ(read_child_field_bool(document.root, std::span(&missing, 1), true), true);
    EXPECT_EQ(read_child_field_bool(document.root, std::span(&c, 1), true).error().display(),
              placeholder_error("invalid child boolean maybe"));
    EXPECT_EQ(read_child_field_i16(document.root, std::span(&n, 1), 4), -5);
    // The element's text is not a value of an optional field.
    EXPECT_EQ(read_child_field_u32(document.root, std::span(&missing, 1), 8), 8U);
}

TEST(SourceTextParsersTest, RgbColoursAreThreeChannelsUpTo255TimesTwoHundredFiftySeven) {
    using Color = std::array<std::uint16_t, 3>;
    const std::pair<std::string_view, Color> accepted[] = {
        {"255 128 0", {65535, 32896, 0}},
        {" 1\t2\r\n3 ", {257, 514, 771}},
    };
    for (const auto& [text, color] : accepted)
        EXPECT_EQ(parse_source_rgb_color(text), color) << text;
    const std::pair<std::string_view, std::string_view> rejected[] = {
        {"1 2", "invalid RGB color 1 2"},
        {"1 2 3 4", "invalid RGB color 1 2 3 4"},
        {"1 x 3", "invalid RGB color 1 x 3"},
        {"-1 0 0", "invalid RGB color -1 0 0"},
        {"1.5 0 0", "invalid RGB color 1.5 0 0"},
        {"256 0 0", "RGB channel exceeds 255: 256 0 0"},
        {"0 0 99999999999999999999", "RGB channel exceeds 255: 0 0 99999999999999999999"},
    };
    for (const auto& [text, message] : rejected) {
        const auto color = parse_source_rgb_color(text);
        ASSERT_FALSE(color) << text;
        EXPECT_EQ(color.error().display(), placeholder_error(message));
    }
}

TEST(SourceTextParsersTest, FloatTripletsAndLabelledNumbers) {
    EXPECT_EQ(parse_source_f32_triplet("0 -1.5 2f"), (std::array<float, 3>{0.0F, -1.5F, 2.0F}));
    for (const std::string_view text : {"1 2", "1 x 2", "1 2 3 4", ""})
        EXPECT_EQ(parse_source_f32_triplet(text).error().message, "invalid float triplet " + std::string(text));
    EXPECT_EQ(parse_labelled_source_f32("0.25", "sun time"), 0.25F);
    EXPECT_EQ(parse_labelled_source_f32("noon", "sun time").error().display(),
              placeholder_error("invalid sun time: noon"));
}

TEST(SourceTextParsersTest, LetterNumberedNames) {
    const std::pair<std::string_view, std::optional<std::uint16_t>> suffixed[] = {
        {"m0", 0},
        {"M12", 12},
        {"model3", 3},
        {"m+4", 4},
        {"m", std::nullopt},
        {"m-1", std::nullopt},
        {"m1x", std::nullopt},
        {"m70000", std::nullopt},
        {"x0", std::nullopt},
        {"m65535", 65535},
    };
    for (const auto& [name, number] : suffixed)
        EXPECT_EQ(parse_source_word_number_suffix("m", name), number) << name;
    const std::pair<std::string_view, std::optional<std::uint16_t>> prefixed[] = {
        {"l0", 0}, {"L12", 12}, {"l+3", 3}, {"light0", std::nullopt}, {"l", std::nullopt}, {"l-1", std::nullopt},
    };
    for (const auto& [name, number] : prefixed)
        EXPECT_EQ(parse_letter_prefixed_u16(name, 'l'), number) << name;
}

TEST(SourceTextParsersTest, IndexedAttributesWalkInDocumentOrderAndTheFirstOfANumberWins) {
    const OrderedSourceDocument document = parse(R"(<k m1="b" other="x" M0="a" model1="c" m="d"/>)");
    std::span<const source_document::SourceAttribute> rest = document.root.attributes;
    std::string walked;
    while (const auto attribute = next_indexed_source_attribute(rest, "m"))
        walked += std::to_string(attribute->number) + "=" + std::string(attribute->value) + " ";
    EXPECT_EQ(walked, "1=b 0=a 1=c ");
    const IndexedSourceAttributes by_number(document.root, "m");
    EXPECT_EQ(by_number.find(1), "b");
    EXPECT_EQ(by_number.find(0), "a");
    EXPECT_EQ(by_number.find(2), std::nullopt);
}

TEST(SourceTextParsersTest, IdListsSplitOnWhiteSpaceCommasAndSemicolons) {
    EXPECT_EQ(collect_source_stable_id_list("a, B;c  d"),
              (std::vector{stable_id_from_source_key("a"), stable_id_from_source_key("b"),
                           stable_id_from_source_key("c"), stable_id_from_source_key("d")}));
    EXPECT_TRUE(collect_source_stable_id_list(" ,;\t").empty());
    EXPECT_TRUE(collect_source_stable_id_list(std::nullopt).empty());
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
