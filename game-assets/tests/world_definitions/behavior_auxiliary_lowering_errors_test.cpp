// The behaviour auxiliary error kinds as text, and the attribute readers that report into a request's errors.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_lowering_errors.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using parsed_source_fixture::parse;

TEST(BehaviorAuxiliaryErrorKindRendering, EveryKindInItsExactForm) {
    kelvane_game_data::stable_id::StableId id;
    for (std::size_t i = 0; i < id.bytes.size(); ++i)
        id.bytes[i] = static_cast<std::uint8_t>(i * 17);
    const std::pair<BehaviorAuxiliaryErrorKind, std::string> cases[] = {
        {UnsupportedRoot{"tricks"}, R"(UnsupportedRoot { root: "tricks" })"},
        {MissingField{"Data", "name"}, R"(MissingField { owner: "Data", field: "name" })"},
        {InvalidField{"Jump", "Difficulty", "-1"},
         R"(InvalidField { owner: "Jump", field: "Difficulty", value: "-1" })"},
        {UnsupportedChild{"Tricks", "Trick"}, R"(UnsupportedChild { owner: "Tricks", child: "Trick" })"},
        {DuplicateDefinition{"trick", id},
         R"(DuplicateDefinition { kind: "trick", id: AssetId([0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, )"
         R"(204, 221, 238, 255]) })"},
        {InvalidField{"a \"quoted\" name", "back\\slash", "line\nfeed\ttab\x01"},
         R"(InvalidField { owner: "a \"quoted\" name", field: "back\\slash", value: "line\nfeed\ttab\u{1}" })"},
        {MissingField{"Zoo caf\xc3\xa9", ""}, "MissingField { owner: \"Zoo caf\xc3\xa9\", field: \"\" }"},
    };
    for (const auto& [kind, text] : cases)
        EXPECT_EQ(render_behavior_auxiliary_error_kind(kind), text);
}

TEST(BehaviorAuxiliaryReaders, U16Attribute) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> value;
    };
    const Case cases[] = {{"007", 7},  {"+3", 3},  {"65535", 65535}, {"0", 0},  {"65536", {}}, {"-1", {}},
                          {"3.0", {}}, {" 3", {}}, {"", {}},         {"+", {}}, {"++3", {}},   {"99999999999", {}}};
    for (const Case& c : cases) {
        const auto document = parse(std::string("<Data Difficulty='") + c.text + "'/>", "AI/Tricks.xml");
        BehaviorAuxiliaryErrors errors;
        EXPECT_EQ(read_required_u16_attribute(document, document.root, "Jump", "Difficulty", errors), c.value)
            << c.text;
        if (c.value) {
            EXPECT_TRUE(errors.empty()) << c.text;
        } else {
            ASSERT_EQ(errors.size(), 1U) << c.text;
            EXPECT_EQ(errors[0].kind, (BehaviorAuxiliaryErrorKind{InvalidField{"Jump", "Difficulty", c.text}}));
            EXPECT_EQ(errors[0].path, "ai/tricks.xml");
            EXPECT_EQ(errors[0].span, document.root.span);
        }
    }
}

TEST(BehaviorAuxiliaryReaders, Q16Attribute) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"1.5", 98304},
        {"-0.5", -32768},
        {"0.00001", 1},
        {"-0.00001", -1},
        {"32767.99999", 2147483647},
        {"-32768", -2147483648LL},
        {"+1", 65536},
        {"1e1", 655360},
        {".5", 32768},
        {"32768", {}},
        {"1e6", {}},
        {"nan", {}},
        {"inf", {}},
        {"-Infinity", {}},
        {"1,5", {}},
        {"2f", {}},
        {" 1", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto document = parse(std::string("<Data PopularityMult='") + c.text + "'/>");
        BehaviorAuxiliaryErrors errors;
        EXPECT_EQ(read_required_q16_attribute(document, document.root, "Jump", "PopularityMult", errors), c.value)
            << c.text;
        EXPECT_EQ(errors.size(), c.value ? 0U : 1U) << c.text;
    }
}

TEST(BehaviorAuxiliaryReaders, MissingAttributeNamesTheElement) {
    const auto document = parse("<Data name='x'/>", "AI/Tricks.xml");
    BehaviorAuxiliaryErrors errors;
    EXPECT_FALSE(read_required_attribute(document, document.root, "Name", errors));
    EXPECT_FALSE(read_required_q16_attribute(document, document.root, "x", "PopularityMult", errors));
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0],
              (BehaviorAuxiliaryLoweringError{document.root.span, "ai/tricks.xml", MissingField{"Data", "Name"}}));
    EXPECT_EQ(errors[1].kind, (BehaviorAuxiliaryErrorKind{MissingField{"Data", "PopularityMult"}}));
}

TEST(BehaviorAuxiliaryReaders, UnsupportedChildren) {
    const auto document = parse("<Root>text<A/> more <B/><a/><B/></Root>", "x.xml");
    const std::array<std::string_view, 1> allowed = {"A"};
    const auto errors = collect_unsupported_child_errors(document, document.root, "Owner", allowed);
    ASSERT_EQ(errors.size(), 3U);
    EXPECT_EQ(errors[0].kind, (BehaviorAuxiliaryErrorKind{UnsupportedChild{"Owner", "B"}}));
    EXPECT_EQ(errors[1].kind, (BehaviorAuxiliaryErrorKind{UnsupportedChild{"Owner", "a"}}));
    EXPECT_EQ(errors[2].kind, (BehaviorAuxiliaryErrorKind{UnsupportedChild{"Owner", "B"}}));
    EXPECT_LT(errors[0].span->start, errors[2].span->start);
    EXPECT_EQ(collect_unsupported_child_errors(document, document.root, "Owner", {}).size(), 4U);
}

TEST(BehaviorAuxiliaryReaders, DocumentNamesElementAtAnyDepthIgnoringCase) {
    EXPECT_TRUE(source_document_names_element(parse("<a><b><fafossilfindingmode/></b></a>"), "FAFossilFindingMode"));
    EXPECT_TRUE(source_document_names_element(parse("<FAFOSSILFINDINGMODE/>"), "FAFossilFindingMode"));
    EXPECT_FALSE(source_document_names_element(parse("<a><b x='FAFossilFindingMode'/></a>"), "FAFossilFindingMode"));
}

}  // namespace
