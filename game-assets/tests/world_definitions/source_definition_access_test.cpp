// Loose name matching, attribute lookup by candidates, the lowering error form, the stored-unit conversions, the
// catalogue index with its base chains, and the inheritance-aware searches, declared types and type ids.
#include "game-assets/world_definitions/lower/source_definition_access.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/lowering_errors_and_source_keys.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/stable_id.hpp"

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

// ---- the catalogue index ----

using lowering_test::LoweringSourceSet;

std::vector<std::string> index_keys(const WorldCatalogueIndex& index) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : index)
        keys.push_back(key);
    return keys;
}

TEST(WorldCatalogueIndexTest, KeysElementsByTheirKeyAttributesAndLaterElementsWin) {
    const LoweringSourceSet set{
        {"entities/A.xml", R"(<e id="Lion" n="1"/>)"},
        {"Entities/C.XML", R"(<e/>)"},
        {"entities/b.xml",
         R"(<e id=" lion " n="2"><part typeName="\Cat"/><part name="skip"/>)"
         R"(<part name="Tmpl" template="x"/><FAPhotoMode name="Photo"/><part id="entities/c.xml"/></e>)"},
        {"entities/d.xml", R"(<e id="  " name="ignored"/>)"},
    };
    ASSERT_TRUE(set.result());
    EXPECT_EQ(index_keys(set.index()),
              (std::vector<std::string>{"cat", "entities/c.xml", "entities/d.xml", "lion", "photo", "tmpl"}));
    const SourceDefinition lion = set.definition("Lion");
    EXPECT_EQ(find_source_attribute_value(lion.element(), "n"), "2");
    EXPECT_TRUE(lion.entry.is_document_root);
    // The element inside the later b.xml whose id is c.xml's path replaced that document's root.
    const SourceDefinition replaced = set.definition("entities/c.xml");
    EXPECT_FALSE(replaced.entry.is_document_root);
    EXPECT_EQ(&replaced.document(), &set.document(2));
    EXPECT_FALSE(set.definition("tmpl").entry.is_document_root);
}

TEST(WorldCatalogueIndexTest, BaseChainsMustEndAtIndexedKeys) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        std::string message;  // empty: the index is built
        std::size_t blamed_document = 0;
    };
    const Case cases[] = {
        {{{"a.xml", R"(<e id="lion" extends="Animal"/>)"}, {"b.xml", R"(<e id="animal"/>)"}}, ""},
        {{{"a.xml", R"(<e id="lion" extends="Cat"/>)"}}, "unresolved source base cat", 0},
        {{{"a.xml", R"(<e id="Lion" base=" lion "/>)"}}, "source inheritance cycle at lion", 0},
        {{{"a.xml", R"(<e id="a" parentType="b"/>)"}, {"b.xml", R"(<e id="b" inherit="a"/>)"}},
         "source inheritance cycle at a",
         0},
        // "template" names no base, so a dangling template is no error.
        {{{"a.xml", R"(<e id="a" template="nowhere"/>)"}}, ""},
        // The first candidate attribute decides even when a later one would resolve.
        {{{"a.xml", R"(<e id="a" base="b" extends="missing"/>)"}, {"b.xml", R"(<e id="b"/>)"}},
         "unresolved source base missing",
         0},
    };
    for (const Case& c : cases) {
        const LoweringSourceSet set(c.files);
        if (c.message.empty()) {
            EXPECT_TRUE(set.result()) << set.result().error().display();
            continue;
        }
        ASSERT_FALSE(set.result()) << c.message;
        const auto& error = set.result().error();
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.path, set.document(c.blamed_document).path);
        EXPECT_EQ(error.span, set.document(c.blamed_document).root.span);
    }
}

TEST(WorldCatalogueIndexTest, ChainsThousandsDeepValidateAndResolveWithoutRecursion) {
    constexpr std::size_t kDepth = 5000;
    std::vector<std::pair<std::string, std::string>> valid;
    std::vector<std::pair<std::string, std::string>> cyclic;
    for (std::size_t i = 0; i < kDepth; ++i) {
        const std::string path = "chain/" + std::to_string(i) + ".xml";
        valid.emplace_back(path, lowering_test::chain_document_xml(i, kDepth, ""));
        cyclic.emplace_back(path, lowering_test::chain_document_xml(i, kDepth, "c0"));
    }
    const LoweringSourceSet deep(valid);
    ASSERT_TRUE(deep.result());
    EXPECT_EQ(find_inherited_source_property(deep.definition("c0"), "deep"), "end");
    EXPECT_FALSE(source_document_declares_type(deep.definition("c0"), "anything"));

    const LoweringSourceSet looped(cyclic);
    ASSERT_FALSE(looped.result());
    EXPECT_EQ(looped.result().error().message, "source inheritance cycle at c0");
}

TEST(WorldCatalogueIndexTest, SearchesOverAnUnvalidatedCycleStop) {
    const LoweringSourceSet set{{"a.xml", R"(<e id="a"/>)"}};
    OrderedSourceDocument document = set.document(0);
    document.root.attributes.push_back({"extends", "a"});
    WorldCatalogueIndex index;
    index_source_element(index, document, document.root, true, {});
    const SourceDefinition self = *find_source_document_by_path(index, "a");
    EXPECT_EQ(find_inherited_source_property(self, "missing"), std::nullopt);
    EXPECT_TRUE(collect_inherited_declared_types(self).empty());
    EXPECT_FALSE(validate_source_inheritance_chains(index));
}

TEST(WorldCatalogueIndexTest, LooksKeysUpExactlyThenInNormalFormAndLoosely) {
    const LoweringSourceSet set{{"a.xml", R"(<e id="big_cat"/>)"}, {"b.xml", R"(<e id="bigcat2"/>)"}};
    EXPECT_TRUE(find_source_document_by_path(set.index(), " \\BIG_CAT"));
    EXPECT_FALSE(find_source_document_by_path(set.index(), "bigcat"));
    EXPECT_EQ(find_source_definition_key_loosely(set.definition("bigcat2"), "Big-Cat"), "big_cat");
    EXPECT_EQ(find_source_definition_key_loosely(set.definition("bigcat2"), "tiger"), std::nullopt);
}

// ---- searches ----

TEST(SourceElementSearchTest, WalksDescendantsInPreorderAndSkipsTheElementItself) {
    const LoweringSourceSet set{{"a.xml", R"(<Binder id="a"><x><Binder k="1"><Binder k="2" v="no"/></Binder></x>)"
                                          R"(<Binder k="3" v="Yes_"/></Binder>)"}};
    const OrderedSourceElement& root = set.definition("a").element();
    std::vector<const OrderedSourceElement*> found;
    collect_source_descendant_elements(root, "binder", found);
    std::vector<std::string_view> order;
    for (const auto* element : found)
        order.push_back(*find_source_attribute_value(*element, "k"));
    EXPECT_EQ(order, (std::vector<std::string_view>{"1", "2", "3"}));
    EXPECT_EQ(find_source_attribute_value(*find_source_descendant_element(root, "BINDER"), "k"), "1");
    const auto* with = find_source_descendant_element_with_attribute(root, "binder", "v", "yes");
    ASSERT_NE(with, nullptr);
    EXPECT_EQ(find_source_attribute_value(*with, "k"), "3");
    EXPECT_FALSE(source_element_has_descendant_named(root, "x_y"));
}

TEST(InheritedSourceSearchTest, PropertiesComeFromAttributesThenChildrenThenTheBase) {
    const LoweringSourceSet set{
        {"base.xml", R"(<e id="base" colour="red"><definitionType value="Food"/><speed>fast</speed></e>)"},
        {"a.xml", R"(<e id="a" extends="base"><definitionType> Animal </definitionType></e>)"},
        {"b.xml", R"(<e id="b" extends="base"><Colour/><colour val="blue"/></e>)"},
        {"c.xml", R"(<e id="c" extends="base" speed=""/>)"},
    };
    const std::tuple<std::string_view, std::string_view, std::optional<std::string_view>> cases[] = {
        {"a", "definitionType", " Animal "},
        {"base", "definitionType", "Food"},
        {"a", "speed", "fast"},
        {"b", "colour", "blue"},
        {"c", "speed", ""},
        {"a", "weight", std::nullopt},
    };
    for (const auto& [key, property, value] : cases)
        EXPECT_EQ(find_inherited_source_property(set.definition(key), property), value) << key << "." << property;
    EXPECT_EQ(source_definition_type_name(set.definition("a")), "animal");
    EXPECT_EQ(source_definition_type_name(set.definition("base")), "food");
    // A child without a value attribute or text is passed over: "colour" of b came from its own second child.
    constexpr std::array<std::string_view, 1> kColour = {"colour"};
    EXPECT_EQ(collect_inherited_source_elements(set.definition("b"), kColour).size(), 2U);
    EXPECT_TRUE(collect_inherited_source_elements(set.definition("c"), kColour).empty());
}

TEST(InheritedSourceSearchTest, OwnChildElementsHideTheBaseOnes) {
    const LoweringSourceSet set{
        {"base.xml", R"(<e id="base"><slot n="1"/><slot n="2"/></e>)"},
        {"a.xml", R"(<e id="a" extends="base"><Slot n="3"/></e>)"},
        {"b.xml", R"(<e id="b" extends="base"><other><slot n="4"/></other></e>)"},
    };
    constexpr std::array<std::string_view, 1> kSlot = {"slot"};
    EXPECT_EQ(collect_inherited_source_elements(set.definition("a"), kSlot).size(), 1U);
    EXPECT_EQ(collect_inherited_source_elements(set.definition("b"), kSlot).size(), 2U);
    EXPECT_EQ(find_source_attribute_value(*find_inherited_source_element(set.definition("b"), "slot"), "n"), "4");
    EXPECT_EQ(find_inherited_source_element_with_attribute(set.definition("a"), "slot", "n", "2"),
              find_inherited_source_element_with_attribute(set.definition("base"), "slot", "n", "2"));
}

TEST(DeclaredTypeTest, BaseDeclarationsComeFirstAndOnlyTheFirstTypesElementCounts) {
    const LoweringSourceSet set{
        {"base.xml", R"(<e id="base"><types><Animal/><herbivore/></types></e>)"},
        {"lion.xml", R"(<e id="lion" extends="base"><types><animal/><Big_Cat/></types><types><tail/></types></e>)"},
    };
    const SourceDefinition lion = set.definition("lion");
    EXPECT_EQ(collect_inherited_declared_types(lion), (std::vector<std::string>{"animal", "herbivore", "big_cat"}));
    EXPECT_TRUE(source_document_declares_type(lion, "bigcat"));
    EXPECT_TRUE(source_document_declares_type(lion, "HERBIVORE"));
    EXPECT_FALSE(source_document_declares_type(lion, "tail"));
}

TEST(DefinitionTypeIdSetTest, TheDefinitionsOwnFlagsApplyLast) {
    using kelvane_game_data::stable_id::stable_id_from_name;
    const auto set_for = [](std::string_view type_flag, std::string_view own_flag) {
        return std::vector<std::pair<std::string, std::string>>{
            {"herbivore.xml",
             "<e id=\"Herbivore\"><TQAIEntityDataShared b_Herbivore=\"" + std::string(type_flag) + "\"/></e>"},
            {"zebra.xml", "<e id=\"zebra\"><types><herbivore/></types><TQAIEntityDataInstance b_herbivore=\"" +
                              std::string(own_flag) + "\" b=\"1\"/></e>"},
        };
    };
    const auto herbivore_flag = stable_id_from_name("b_herbivore");
    for (const auto& [type_flag, own_flag, expected] :
         {std::tuple{"true", "false", false}, std::tuple{"false", " Yes ", true}, std::tuple{"1", "0", false}}) {
        const LoweringSourceSet set(set_for(type_flag, own_flag));
        const auto ids = collect_definition_type_id_set(set.definition("zebra"));
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        EXPECT_EQ(std::count(ids.begin(), ids.end(), herbivore_flag), expected ? 1 : 0) << type_flag << own_flag;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), stable_id_from_name("herbivore")), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), stable_id_from_name("zebra")), 1);
    }
}

TEST(SpeciesTest, OnlyAnAbstractSpeciesHasMembers) {
    const LoweringSourceSet set{
        {"lion.xml", R"(<e id="Lion" abstract="yes"><types><animal/></types><UIToggleButton/>)"
                     R"(<TQAIEntityDataShared s_Species="LION"/></e>)"},
        {"tiger.xml", R"(<e id="tiger"><types><animal/></types><UIToggleButton/>)"
                      R"(<TQAIEntityDataShared s_Species="tiger"/></e>)"},
        {"cub.xml", R"(<e id="cub"><TQAIEntityDataShared s_Species="lion"/></e>)"},
        {"lioness.xml", R"(<e id="lioness"><types><lion/></types></e>)"},
        {"other.xml", R"(<e id="other"/>)"},
    };
    const SourceDefinition lion = set.definition("lion");
    EXPECT_TRUE(is_abstract_species_definition(lion));
    EXPECT_FALSE(is_abstract_species_definition(set.definition("tiger")));
    EXPECT_TRUE(definition_is_of_type(lion, lion));
    EXPECT_TRUE(definition_is_of_type(set.definition("cub"), lion));
    EXPECT_TRUE(definition_is_of_type(set.definition("lioness"), lion));
    EXPECT_FALSE(definition_is_of_type(set.definition("other"), lion));
    EXPECT_FALSE(definition_is_of_type(set.definition("tiger"), set.definition("tiger")));
}

TEST(SourceKeyTest, NormalFormTrimsTurnsBackslashesDropsLeadingSlashesAndLowersAscii) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {" \\Entities\\Animals\\Lion.XML ", "entities/animals/lion.xml"},
        {"//a//b/", "a//b/"},
        {"   ", ""},
        {"A b", "a b"},
        {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(normalize_source_key(text), key) << text;
    constexpr std::array<std::string_view, 3> same = {"/Lion", " lion", "LION"};
    const auto ids = stable_ids_of_source_keys(same);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[1], ids[2]);
    EXPECT_EQ(ids[0], kelvane_game_data::stable_id::stable_id_from_name("lion"));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
