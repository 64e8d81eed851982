// Elements and attributes across a definition and its declared types, names and ids of definitions, component
// searches, the derived-definition search, rating inputs, gate readers and the typed fields of definitions.
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::LoweringSourceSet;
using source_document::OrderedSourceElement;

std::vector<std::string_view> attribute_of_each(const std::vector<const OrderedSourceElement*>& elements,
                                                std::string_view name) {
    std::vector<std::string_view> values;
    for (const auto* element : elements)
        values.push_back(find_source_attribute_value(*element, name).value_or("-"));
    return values;
}

const LoweringSourceSet& economy_set() {
    static const LoweringSourceSet set{
        {"first.xml", R"(<e id="first"><FAEconomyComponent cost="1"/><FAEconomyComponent cost="1b"/></e>)"},
        {"second.xml", R"(<e id="second"><FAEconomyComponent cost=""/></e>)"},
        {"animals/lion.xml", R"(<e id="animals/lion"><types><first/><Animals_Lion/><unknown/><second/></types>)"
                             R"(<x><FAEconomyComponent cost="0" upkeep="2"/></x></e>)"},
    };
    return set;
}

TEST(AcrossDeclaredTypesTest, TheDefinitionComesFirstThenTypesDeclaredLastFirst) {
    const SourceDefinition lion = economy_set().definition("animals/lion");
    EXPECT_EQ(attribute_of_each(collect_source_elements_across_types(lion, "FAEconomyComponent"), "cost"),
              (std::vector<std::string_view>{"0", "", "1"}));
    EXPECT_EQ(attribute_of_each(collect_all_source_elements_across_types(lion, "FAEconomyComponent"), "cost"),
              (std::vector<std::string_view>{"0", "", "1", "1b"}));
    EXPECT_EQ(find_source_attribute_across_types(lion, "FAEconomyComponent", "upkeep"), "2");
    EXPECT_EQ(find_source_attribute_across_types(lion, "FAEconomyComponent", "missing"), std::nullopt);
    // The first element carrying the attribute decides, even with an empty value.
    const SourceDefinition second = economy_set().definition("second");
    EXPECT_EQ(find_source_attribute_across_types(second, "FAEconomyComponent", "cost"), "");
}

// The search table a set is indexed with finds, in the same order, what walking the trees of the declared types finds:
// types declared by a base or nested in "types", written loosely, kept inside another document or matching the key.
TEST(AcrossDeclaredTypesTest, TheSetsSearchTableFindsWhatAWalkFinds) {
    const LoweringSourceSet set{
        {"holder.xml", R"(<holder id="holder"><part id="inner"><FA_Economy-Component cost="inner"/></part>)"
                       R"(<FAEconomyComponent cost="holder"/></holder>)"},
        {"outer.xml", R"(<e id="outer"><x><FAEconomyComponent cost="o1"><FAEconomyComponent cost="o2"/>)"
                      R"(</FAEconomyComponent></x><FAEconomyComponent cost="o3"/><binder/></e>)"},
        {"base.xml", R"(<e id="base"><types><outer/></types><FAEconomyComponent cost="base"/></e>)"},
        {"unit.xml", R"(<e id="unit" extends="base"><types><group><inner/></group><Unit/><nowhere/><holder/></types>)"
                     R"(<FAEconomyComponent cost="unit"/></e>)"},
        {"bare.xml", R"(<e id="bare"><FAEconomyComponent cost="bare"/></e>)"},
    };
    ASSERT_TRUE(set.result());
    ASSERT_NE(set.index().declared_type_search, nullptr);
    WorldCatalogueIndex walked = set.index();
    walked.declared_type_search.reset();
    const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> cases = {
        {"unit", {"unit", "inner", "inner", "o1"}},
        {"base", {"base", "o1"}},
        {"bare", {"bare"}},
        {"holder", {"inner"}},
    };
    for (const auto& [key, expected_first] : cases) {
        const SourceDefinition tabled = set.definition(key);
        const SourceDefinition walking{tabled.key, &walked, tabled.entry};
        const auto first =
            attribute_of_each(collect_source_elements_across_types(tabled, "FAEconomyComponent"), "cost");
        EXPECT_EQ(first, expected_first) << key;
        EXPECT_EQ(first, attribute_of_each(collect_source_elements_across_types(walking, "FAEconomyComponent"), "cost"))
            << key;
        EXPECT_EQ(attribute_of_each(collect_all_source_elements_across_types(tabled, "FAEconomyComponent"), "cost"),
                  attribute_of_each(collect_all_source_elements_across_types(walking, "FAEconomyComponent"), "cost"))
            << key;
        EXPECT_EQ(declared_type_elements(tabled), declared_type_elements(walking)) << key;
        for (const OrderedSourceElement* type : declared_type_elements(tabled))
            EXPECT_EQ(set_element_has_descendant_named(tabled, *type, "binder"),
                      set_element_has_descendant_named(walking, *type, "binder"))
                << key;
    }
    EXPECT_EQ(attribute_of_each(collect_all_source_elements_across_types(set.definition("unit"), "FAEconomyComponent"),
                                "cost"),
              (std::vector<std::string_view>{"unit", "inner", "holder", "inner", "o1", "o2", "o3"}));
    // The same element under another key is not one the table was built for; the walk answers it.
    const SourceDefinition renamed{"holder2", &set.index(), set.definition("holder").entry};
    EXPECT_EQ(attribute_of_each(collect_source_elements_across_types(renamed, "FAEconomyComponent"), "cost"),
              (std::vector<std::string_view>{"inner"}));
}

// Definitions inheriting a long list of types each hold it in the table, so the table stops at a budget linear in the
// set; the definitions past it are searched by walking their types, with the same results.
TEST(AcrossDeclaredTypesTest, DefinitionsPastTheTablesBudgetAreWalked) {
    constexpr std::size_t kTypes = 1000;
    constexpr std::size_t kDerived = 100;
    static_assert(kTypes * kDerived >
                  DeclaredTypeSearchTable::kDeclaredTypeSearchBaseBudget + 16 * (kDerived + 2) + 4 * kTypes);
    std::string types;
    for (std::size_t i = 0; i < kTypes; ++i)
        types += "<t" + std::to_string(i) + "/>";
    std::vector<std::pair<std::string, std::string>> files{
        {"base.xml", "<e id='base'><types>" + types + "</types></e>"},
        {"t7.xml", "<e id='t7'><FAEconomyComponent cost='7'/></e>"},
    };
    for (std::size_t i = 0; i < kDerived; ++i)
        files.emplace_back("d" + std::to_string(i) + ".xml", fmt::format("<e id='d{:03}' extends='base'/>", i));
    const LoweringSourceSet set{files};
    ASSERT_TRUE(set.result());
    const DeclaredTypeSearchTable& table = *set.index().declared_type_search;
    EXPECT_NE(table.declared_type_elements(set.definition("d000")), nullptr);
    EXPECT_EQ(table.declared_type_elements(set.definition("d099")), nullptr);
    for (const std::string_view key : {"d000", "d099"})
        EXPECT_EQ(
            attribute_of_each(collect_source_elements_across_types(set.definition(key), "FAEconomyComponent"), "cost"),
            std::vector<std::string_view>{"7"})
            << key;
}

TEST(AcrossDeclaredTypesTest, NameAndPrimaryTypesTakeTheKeyAndTheTwoLatestDistinctTypes) {
    const LoweringSourceSet set{
        {"lion.xml", R"(<e id="lion"><types><animal/><cat/><Lion/><bigcat/></types></e>)"},
        {"plain.xml", R"(<e id="plain"/>)"},
    };
    EXPECT_EQ(definition_name_and_primary_types(set.definition("lion")),
              (std::vector<std::string>{"lion", "bigcat", "cat"}));
    EXPECT_EQ(definition_name_and_primary_types(set.definition("plain")), (std::vector<std::string>{"plain"}));
    EXPECT_EQ(stable_id_from_source_key(" Entities\\Lion "), stable_id_from_source_key("entities/lion"));
}

TEST(ComponentSearchTest, QualifyingElementsNeedANonBlankValueOfTheFirstPresentCandidate) {
    const LoweringSourceSet set{
        {"a.xml", R"(<e id="a"><TQSceneGraphComponent><TQSimpleLODComponent modelfile="a.nif"/>)"
                  R"(</TQSceneGraphComponent></e>)"},
        {"b.xml", R"(<e id="b"><TQActorComponent modelfile="  " actorfile="b.nif"/></e>)"},
        {"c.xml", R"(<e id="c"><FAEconomyComponent cost=" "/><y><FAEconomyComponent cost="5" n="2"/></y></e>)"},
    };
    const auto* scene = find_scene_graph_component_element(set.definition("a").element());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(find_source_attribute_value(*scene, "modelfile"), "a.nif");
    EXPECT_EQ(find_scene_graph_component_element(set.definition("b").element()), nullptr);
    const auto* cost = find_economy_component_cost(set.definition("c").element());
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(find_source_attribute_value(*cost, "n"), "2");
}

TEST(DerivedDefinitionTest, TheSmallestDerivingKeyWinsAndTheDefinitionItselfNever) {
    const LoweringSourceSet set{
        {"elephant.xml", R"(<e id="elephant"><TQActorComponent actorfile="self.nif"/></e>)"},
        {"b.xml", R"(<e id="elephant_b"><types><elephant/></types><TQActorComponent actorfile="b.nif"/></e>)"},
        {"a.xml", R"(<e id="elephant_a"><types><elephant/></types><TQActorComponent actorfile="a.nif"/></e>)"},
        {"c.xml", R"(<e id="calf"><TQAIEntityDataShared species="Elephant"/><TQActorComponent actorfile="c"/></e>)"},
        {"d.xml", R"(<e id="aa_blank"><types><elephant/></types><TQActorComponent actorfile=" "/>)"
                  R"(<TQActorComponent actorfile="later.nif"/></e>)"},
    };
    const SourceDefinition elephant = set.definition("elephant");
    const std::vector<SourceDefinition> reversed(set.definitions().rbegin(), set.definitions().rend());
    for (const auto& candidates :
         {std::vector<SourceDefinition>(set.definitions().begin(), set.definitions().end()), reversed}) {
        const auto found =
            find_derived_source_document_with_attribute(elephant, candidates, "TQActorComponent", "actorfile");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->key, "calf");
    }
    EXPECT_FALSE(source_document_derives_with_attribute(elephant, elephant, "TQActorComponent", "actorfile"));
    EXPECT_FALSE(
        source_document_derives_with_attribute(elephant, set.definition("aa_blank"), "TQActorComponent", "actorfile"));
    EXPECT_TRUE(source_document_derives_with_attribute(elephant, set.definition("elephant_b"), "TQActorComponent",
                                                       "actorfile"));
}

// The set's index finds what a scan of the set finds, through types declared by a base, nested or written loosely,
// and through species named by inherited entity data.
TEST(DerivedDefinitionTest, TheIndexOfASetFindsWhatAScanFinds) {
    const LoweringSourceSet set{
        {"lion.xml", R"(<e id="lion"/>)"},
        {"cat.xml", R"(<e id="cat"/>)"},
        {"base.xml", R"(<e id="big_base"><types><x><Lion_/></x></types>)"
                     R"(<TQAIEntityDataShared s_Species="cat"/></e>)"},
        {"a.xml", R"(<e id="z_lion" base="big_base"><TQActorComponent actorfile="z.nif"/></e>)"},
        {"b.xml", R"(<e id="zz_lion"><types><LION/></types><TQActorComponent actorfile="m.nif"/></e>)"},
        {"c.xml", R"(<e id="a_lion"><types><lion/></types><TQActorComponent actorfile=""/></e>)"},
        {"d.xml", R"(<e id="zb_cat"><TQAIEntityDataShared species="C-a-t"/><TQActorComponent actorfile="b"/></e>)"},
        {"e.xml", R"(<e id="plain"><TQActorComponent actorfile="p.nif"/></e>)"},
    };
    ASSERT_TRUE(set.result());
    const DerivedDefinitionIndex index(set.definitions());
    for (const auto& [key, expected] : {std::pair<std::string_view, std::string_view>{"lion", "z_lion"},
                                        {"cat", "z_lion"},
                                        {"big_base", ""},
                                        {"plain", ""}}) {
        const SourceDefinition definition = set.definition(key);
        const auto scanned =
            find_derived_source_document_with_attribute(definition, set.definitions(), "TQActorComponent", "actorfile");
        const auto indexed =
            find_derived_source_document_with_attribute(definition, index, "TQActorComponent", "actorfile");
        EXPECT_EQ(scanned ? scanned->key : "", expected) << key;
        EXPECT_EQ(indexed ? indexed->key : "", expected) << key;
    }
}

TEST(RatingInputTest, WordsInNormalFormOnly) {
    EXPECT_EQ(parse_rating_input(" AnimalWelfare "), RatingInputKind::AnimalWelfare);
    EXPECT_EQ(parse_rating_input("CLEANLINESS"), RatingInputKind::Cleanliness);
    for (const auto& [text, message] : {std::pair{"animal_welfare", "unknown rating input animal_welfare"},
                                        std::pair{"Sales", "unknown rating input sales"}}) {
        const auto kind = parse_rating_input(text);
        ASSERT_FALSE(kind);
        EXPECT_EQ(kind.error().display(), std::string("<world-definition-document>:0..0: ") + message);
    }
}

TEST(AuthoredGateReaderTest, DistancesAreCentimetresOfTheFirstCarryingElement) {
    const LoweringSourceSet set{{"gate.xml", R"(<e id="gate"><FAGate closeDistance="1"/><FAGate openDistance="2.5"/>)"
                                             R"(<FAGate openDistance="9" anim=""/></e>)"}};
    const SourceDefinition gate = set.definition("gate");
    const auto elements = collect_all_source_elements_across_types(gate, "FAGate");
    const auto& document = gate.document();
    const auto& element = gate.element();
    EXPECT_EQ(read_authored_gate_distance_cm(elements, gate, document, element, "openDistance"), 250);
    EXPECT_EQ(read_authored_gate_distance_cm(elements, gate, document, element, "closeDistance"), 100);

    struct Case {
        std::string_view value;
        std::string message;
    };
    const Case failures[] = {
        {"-0.1", "invalid authored gate openDistance"},
        {"700", "invalid authored gate openDistance"},
        {"", "authored gate lacks openDistance"},
        {"far", "invalid openDistance: far"},
        {"1e300", "source distance exceeds stored centimetres"},
    };
    for (const Case& c : failures) {
        const LoweringSourceSet one{
            {"g.xml", "<e id=\"g\"><FAGate openDistance=\"" + std::string(c.value) + "\"/></e>"}};
        const SourceDefinition g = one.definition("g");
        const auto read = read_authored_gate_distance_cm(collect_all_source_elements_across_types(g, "FAGate"), g,
                                                         g.document(), g.element(), "openDistance");
        ASSERT_FALSE(read) << c.value;
        EXPECT_EQ(read.error(), (WorldDefinitionLoweringError{"g.xml", c.message, g.element().span})) << c.value;
    }
    EXPECT_EQ(read_authored_gate_text(elements, document, element, "anim").error().message, "authored gate lacks anim");
    EXPECT_EQ(read_authored_gate_text(elements, document, element, "openDistance"), "2.5");
}

TEST(TypedFieldTest, NumbersFlagsAndIdsWithTheirErrors) {
    const LoweringSourceSet set{
        {"base.xml", R"(<e id="base" price="2.5" flag="Yes"><count value="7"/></e>)"},
        {"item.xml", R"(<e id="item" extends="base" bad="x" big="70000" off="maybe" key=" \Lion "/>)"},
    };
    const SourceDefinition item = set.definition("item");
    const auto span = item.element().span;
    constexpr std::array<std::string_view, 2> kPrice = {"cost", "price"};
    constexpr std::array<std::string_view, 1> kCount = {"count"};
    constexpr std::array<std::string_view, 1> kBad = {"bad"};
    constexpr std::array<std::string_view, 1> kBig = {"big"};
    constexpr std::array<std::string_view, 2> kMissing = {"weight", "mass"};
    constexpr std::array<std::string_view, 1> kFlag = {"flag"};
    constexpr std::array<std::string_view, 1> kOff = {"off"};
    constexpr std::array<std::string_view, 1> kKey = {"key"};
    EXPECT_EQ(read_required_typed_field_f64(item, kPrice), 2.5);
    EXPECT_EQ(read_required_typed_field_u16(item, kCount), 7);
    EXPECT_EQ(read_typed_field_u16_or(item, kMissing, 9), 9);
    EXPECT_EQ(read_typed_field_bool(item, kFlag, false), true);
    EXPECT_EQ(read_typed_field_stable_id(item, kKey), kelvane_game_data::stable_id::stable_id_from_name("lion"));
    EXPECT_EQ(read_typed_field_stable_id(item, kMissing), kelvane_game_data::stable_id::StableId{});

    const std::pair<tl::expected<double, WorldDefinitionLoweringError>, std::string> failures[] = {
        {read_required_typed_field_f64(item, kMissing), "missing required typed field weight"},
        {read_required_typed_field_f64(item, kBad), "invalid bad: x"},
        {read_required_typed_field_u16(item, kBig).map([](auto v) { return double(v); }), "invalid big: 70000"},
        {read_typed_field_bool(item, kOff, true).map([](bool v) { return double(v); }), "invalid boolean maybe"},
    };
    for (const auto& [result, message] : failures) {
        ASSERT_FALSE(result) << message;
        EXPECT_EQ(result.error(), (WorldDefinitionLoweringError{"item.xml", message, span}));
    }
}

TEST(TypedFieldTest, PairsRangesDurationsAndTransactionFlags) {
    const LoweringSourceSet set{{"a.xml", R"(<e id="a" offsetX="1" offsetY="2" offsetZ="3" x="-4" w="70000" )"
                                          R"(minimumWindMps="1.5" maximumCashCents="250" delay="0.25" late="-1"/>)"}};
    const SourceDefinition a = set.definition("a");
    EXPECT_EQ(read_camera_offset_fields(a), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(read_required_typed_field_f32_pair(a, "offsetX", "x"), (std::array<float, 2>{1, -4}));
    EXPECT_EQ(read_required_typed_field_f32_pair(a, "x", "y").error().message, "missing required typed field y");
    EXPECT_EQ(read_typed_field_i16_pair(a, "x", "y"), (std::array<std::int16_t, 2>{-4, 0}));
    EXPECT_EQ(read_typed_field_u16_pair(a, "y", "z", 0x00050004U), (std::array<std::uint16_t, 2>{4, 5}));
    EXPECT_EQ(read_typed_field_u16_pair(a, "y", "w", 0).error().message, "invalid w: 70000");
    EXPECT_EQ(read_typed_field_u32_pair(a, "w", "y"), (std::array<std::uint32_t, 2>{70000, 0}));
    EXPECT_EQ(read_wind_mps_range(a), (std::array<float, 2>{1.5F, 0.0F}));
    EXPECT_EQ(read_guest_cash_range(a), (std::array<std::int32_t, 2>{0, 250}));
    EXPECT_EQ(read_max_travel_dist_per_second(a), 0.0);
    EXPECT_EQ(read_typed_field_duration_nanos(a, "delay"), 250000000U);
    EXPECT_EQ(read_typed_field_duration_nanos(a, "late").error().message, "seconds value exceeds stored duration");
    EXPECT_EQ(read_transaction_flag(std::nullopt, true, a, "admission", "refundable"), true);
    EXPECT_EQ(read_transaction_flag(" No", true, a, "admission", "refundable"), false);
    EXPECT_EQ(read_transaction_flag("maybe", true, a, "admission", "refundable").error(),
              (WorldDefinitionLoweringError{"a.xml", "invalid transaction admission refundable", a.element().span}));
}

TEST(StoredUnitTest, CentimetresAndNanosecondsRoundHalfAwayFromZeroWithinTheirRanges) {
    const LoweringSourceSet set{{"a.xml", R"(<e id="a"/>)"}};
    const auto& document = set.document(0);
    const auto& element = document.root;
    EXPECT_EQ(metres_to_stored_centimetres(0.125, document, element), 13);
    EXPECT_EQ(metres_to_stored_centimetres(-0.125, document, element), -13);
    EXPECT_FALSE(metres_to_stored_centimetres(21474836.48, document, element));
    EXPECT_EQ(seconds_to_stored_duration_nanos(1.5, document, element), 1500000000U);
    EXPECT_EQ(seconds_to_stored_duration_nanos(-0.0, document, element), 0U);
    EXPECT_EQ(seconds_to_stored_duration_nanos(18446744073.709551616, document, element), UINT64_MAX);
    for (const double seconds : {-1e-9, 1e11, std::numeric_limits<double>::quiet_NaN()}) {
        const auto nanos = seconds_to_stored_duration_nanos(seconds, document, element);
        ASSERT_FALSE(nanos) << seconds;
        EXPECT_EQ(nanos.error().message, "seconds value exceeds stored duration");
    }
}

TEST(StoredUnitTest, PermilleFromPercentFitsU16) {
    const LoweringSourceSet set{{"a.xml", R"(<e id="a"/>)"}};
    const auto& document = set.document(0);
    const auto& element = document.root;
    EXPECT_EQ(percent_to_stored_permille(2.5, document, element), 25);
    EXPECT_EQ(percent_to_stored_permille(0.05, document, element), 1);
    EXPECT_EQ(percent_to_stored_permille(-0.0, document, element), 0);
    EXPECT_EQ(percent_to_stored_permille(6553.5, document, element), 65535);
    for (const double percent : {6553.6, -0.01, std::numeric_limits<double>::infinity()}) {
        const auto permille = percent_to_stored_permille(percent, document, element);
        ASSERT_FALSE(permille) << percent;
        EXPECT_EQ(permille.error().message, "percentage exceeds stored permille");
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
