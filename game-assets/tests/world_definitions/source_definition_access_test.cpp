// Loose name matching, attribute lookup by candidates, the lowering error form, and the stored-unit conversions.
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceDocumentSpan;
using source_document::OrderedSourceElement;
using source_document::SourceAttribute;
using source_document::SourceDocumentKind;

OrderedSourceElement element_with(std::vector<SourceAttribute> attributes) {
    OrderedSourceElement element;
    element.name = "e";
    element.attributes = std::move(attributes);
    element.span = {10, 20};
    return element;
}

TEST(SourceDefinitionAccessTest, NamesMatchOnAsciiLettersAndDigitsWithoutCase) {
    const std::tuple<std::string_view, std::string_view, bool> cases[] = {
        {"b_Open", "bopen", true},       {"definitionType", "Definition-Type", true},
        {"price1", "price", false},      {"", "_-_", true},
        {"s_Species", "sSpecies", true}, {"\xC3\xA9t\xC3\xA9", "t", true},
        {"abc", "abd", false},           {"ab", "abc", false},
    };
    for (const auto& [a, b, match] : cases) {
        EXPECT_EQ(source_names_match_loosely(a, b), match) << a << " / " << b;
        EXPECT_EQ(source_names_match_loosely(b, a), match) << b << " / " << a;
    }
}

TEST(SourceDefinitionAccessTest, EarlierCandidatesWinAndValuesStayAsWritten) {
    const OrderedSourceElement element = element_with({{"Price_Cents", " 12 "}, {"fee", "3"}, {"price cents", "13"}});
    constexpr std::array<std::string_view, 2> fee_then_price = {"fee", "priceCents"};
    EXPECT_EQ(find_source_attribute_value(element, fee_then_price), "3");
    EXPECT_EQ(find_source_attribute_value(element, "priceCents"), " 12 ");
    EXPECT_EQ(find_source_attribute_value(element, "cost"), std::nullopt);
    EXPECT_EQ(find_source_attribute_value(element, std::span<const std::string_view>{}), std::nullopt);
}

TEST(LoweringErrorTest, NamesTheDocumentKeyAndTheBlamedSpan) {
    const OrderedSourceDocument document{"Entities\\Animals\\Lion.XML", element_with({}), SourceDocumentKind::Xml};
    const WorldDefinitionLoweringError error = new_source_element_error(document, document.root, "unresolved base cat");
    EXPECT_EQ(error, (WorldDefinitionLoweringError{"entities/animals/lion.xml", "unresolved base cat", {10, 20}}));
    EXPECT_EQ(error.display(), "entities/animals/lion.xml:10..20: unresolved base cat");
    EXPECT_EQ(new_world_definition_document_error("x").display(), "<world-definition-document>:0..0: x");
}

TEST(StoredCentsTest, RoundsHalfAwayFromZeroAndRejectsProductsOutsideI32) {
    const OrderedSourceDocument document{"a.xml", element_with({}), SourceDocumentKind::Xml};
    const std::pair<double, std::int32_t> accepted[] = {
        {0.125, 13},
        {-0.125, -13},
        {12.345, 1235},
        {-0.005, -1},
        {21474836.47, 2147483647},
        {-21474836.48, std::numeric_limits<std::int32_t>::min()},
        {-0.0, 0},
    };
    for (const auto& [dollars, cents] : accepted)
        EXPECT_EQ(dollars_to_stored_cents(dollars, document, document.root), cents) << dollars;
    for (const double dollars : {21474836.48, -21474836.49, std::numeric_limits<double>::infinity(), std::nan("")}) {
        const auto cents = dollars_to_stored_cents(dollars, document, document.root);
        ASSERT_FALSE(cents) << dollars;
        EXPECT_EQ(cents.error(), (WorldDefinitionLoweringError{"a.xml", "money value exceeds stored cents", {10, 20}}));
    }
}

TEST(FloatPairTest, NeedsExactlyTwoNumbers) {
    EXPECT_EQ(parse_source_float_pair(" 1\t2,5\r\n"), (std::array<float, 2>{1.0F, 2.5F}));
    for (const std::string_view text : {"1 2 3", "1", "", "1 x", "1,2"}) {
        const auto pair = parse_source_float_pair(text);
        ASSERT_FALSE(pair) << text;
        EXPECT_EQ(pair.error(), (WorldDefinitionLoweringError{"<world-definition-document>",
                                                              "invalid float pair " + std::string(text),
                                                              OrderedSourceDocumentSpan{0, 0}}));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
