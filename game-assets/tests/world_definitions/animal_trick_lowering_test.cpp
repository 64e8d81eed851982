// The tricks document: compiled tricks with their fields, the all-or-nothing document, duplicates, default-trick
// inheritance and the errors of each malformed part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/animal_trick_lowering.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_document_lowering.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using kelvane_game_data::stable_id::stable_id_from_name;
using kelvane_game_data::stable_id::StableId;
using parsed_source_fixture::parse;

constexpr const char* kLevel = "<FAAITrickLevel minScore='0' chanceFail='10' chanceSucceed='80' chanceCritical='10'/>";
constexpr const char* kTokens = "<Failure token='fail'/><Success token='cheer'/><Critical token='roar'/>";

// One "FAAITrickData" element; every part valid unless replaced.
struct TrickXml {
    std::string name = "Jump";
    std::string data_extra;
    std::string data = "locname='trick_jump' icon='ui/jump.tga' Difficulty='3' PopularityMult='1.5'";
    std::string animals = "<Animals><Lion/><Tiger/></Animals>";
    std::string target = "<FAAITrickTargetData Prop='hoop'/>";
    std::string levels = std::string("<Levels>") + kLevel + "</Levels>";
    std::string tokens = kTokens;
    std::string extra;

    std::string str() const {
        return fmt::format("<FAAITrickData><Data name='{}' {} {}/>{}{}{}{}{}</FAAITrickData>", name, data, data_extra,
                           animals, target, levels, tokens, extra);
    }
};

std::string tricks_document(const std::vector<TrickXml>& tricks) {
    std::string text = "<Tricks>";
    for (const auto& trick : tricks)
        text += trick.str();
    return text + "</Tricks>";
}

// A valid trick with one change.
template <class Change>
TrickXml with(Change change) {
    TrickXml trick;
    change(trick);
    return trick;
}

TrickXml named(std::string name) {
    TrickXml trick;
    trick.name = std::move(name);
    return trick;
}

tl::expected<BehaviorAuxiliaryDefinitions, BehaviorAuxiliaryErrors> lower(const std::string& text) {
    const auto document = parse(text, "AI/Tricks.xml");
    return lower_behavior_auxiliary_documents(&document, nullptr);
}

// The kinds of the request's errors, in their sorted order.
std::vector<BehaviorAuxiliaryErrorKind> error_kinds(const std::string& text) {
    const auto result = lower(text);
    EXPECT_FALSE(result.has_value());
    std::vector<BehaviorAuxiliaryErrorKind> kinds;
    if (!result)
        for (const auto& error : result.error())
            kinds.push_back(error.kind);
    return kinds;
}

std::string id_list(const StableId& id) {
    return fmt::format("[{:02x}]", fmt::join(id.bytes, ", "));
}

InvalidField inheritance(const char* message, const char* trick) {
    return {"trick default inheritance", "defaultTrick",
            fmt::format("{}: {}", message, id_list(stable_id_from_name(trick)))};
}

TEST(AnimalTrickLowering, AFullTrick) {
    TrickXml trick;
    trick.data_extra = "sortKey='B 2' defaultTrick='Jump'";
    trick.extra = "<Prerequisite name='Sit' minScore='+20'/>";
    trick.levels =
        "<Levels><FAAITrickLevel minScore='0' chanceFail='10' chanceSucceed='80' chanceCritical='10' "
        "gesture='circle' learningDelta='4' staffCanTrain='true' canPerform='1'/>text<Other/>"
        "<FAAITrickLevel minScore='50' chanceFail='0' chanceSucceed='90' chanceCritical='10'/></Levels>";
    const auto result = lower(tricks_document({named("Sit"), trick}));
    ASSERT_TRUE(result.has_value()) << render_behavior_auxiliary_error_kind(result.error().front().kind);
    ASSERT_EQ(result->tricks.size(), 2U);
    const auto& jump =
        result->tricks[0].trick_id == stable_id_from_name("Jump") ? result->tricks[0] : result->tricks[1];
    EXPECT_EQ(jump.display_name_id, stable_id_from_name("trick_jump"));
    EXPECT_EQ(jump.icon_id, stable_id_from_name("ui/jump.tga"));
    EXPECT_EQ(jump.prop_id, stable_id_from_name("hoop"));
    EXPECT_EQ(jump.eligible_species_ids, (std::vector{stable_id_from_name("Lion"), stable_id_from_name("Tiger")}));
    EXPECT_EQ(jump.difficulty, 3);
    EXPECT_EQ(jump.popularity_multiplier_q16, 98304);
    EXPECT_EQ(jump.document_order, 1U);
    EXPECT_EQ(jump.sort_key, "B 2");
    EXPECT_EQ(jump.default_trick_id, stable_id_from_name("Jump"));
    EXPECT_EQ(jump.prerequisite, (TrickPrerequisite{stable_id_from_name("Sit"), 20}));
    EXPECT_EQ(jump.outcome_tokens, (TrickOutcomeTokenSet{stable_id_from_name("fail"), stable_id_from_name("cheer"),
                                                         stable_id_from_name("roar")}));
    ASSERT_EQ(jump.levels.size(), 2U);
    EXPECT_EQ(jump.levels[0],
              (BehaviorAuxiliaryTrickLevel{0, 4, 10, 80, 10, stable_id_from_name("circle"), true, true}));
    EXPECT_EQ(jump.levels[1].min_score, 50);
}

TEST(AnimalTrickLowering, TricksAreSortedByIdWithTheirDocumentOrder) {
    const auto result =
        lower("<Tricks>" + named("A").str() + "text" + named("B").str() + named("C").str() + "</Tricks>");
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->tricks.size(), 3U);
    for (std::size_t i = 1; i < result->tricks.size(); ++i)
        EXPECT_LT(result->tricks[i - 1].trick_id, result->tricks[i].trick_id);
    for (const auto& trick : result->tricks) {
        const std::uint32_t expected = trick.trick_id == stable_id_from_name("A")   ? 0
                                       : trick.trick_id == stable_id_from_name("B") ? 1
                                                                                    : 2;
        EXPECT_EQ(trick.document_order, expected);
    }
}

TEST(AnimalTrickLowering, UnsupportedRootChildrenFailTheDocument) {
    EXPECT_EQ(error_kinds("<Tricks><Other/>" + named("A").str() + "<faaitrickdata/></Tricks>"),
              (std::vector<BehaviorAuxiliaryErrorKind>{UnsupportedChild{"Tricks", "Other"},
                                                       UnsupportedChild{"Tricks", "faaitrickdata"}}));
}

TEST(AnimalTrickLowering, AnEmptyTricksRootYieldsNoTrickAndNoError) {
    const auto result = lower("<Tricks/>");
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->tricks.empty());
}

TEST(AnimalTrickLowering, ErrorsOfMalformedParts) {
    struct Case {
        const char* what;
        TrickXml trick;
        std::vector<BehaviorAuxiliaryErrorKind> errors;
    };
    const Case cases[] = {
        {"name, locname and icon missing",
         with([](TrickXml& t) { t.data = "Difficulty='1' PopularityMult='1'"; }),
         {MissingField{"Data", "locname"}, MissingField{"Data", "icon"}}},
        {"Difficulty malformed and PopularityMult missing",
         with([](TrickXml& t) { t.data = "locname='l' icon='i' Difficulty='3.0'"; }),
         {InvalidField{"Jump", "Difficulty", "3.0"}, MissingField{"Data", "PopularityMult"}}},
        {"PopularityMult beyond 32 bits",
         with([](TrickXml& t) { t.data = "locname='l' icon='i' Difficulty='1' PopularityMult='1e6'"; }),
         {InvalidField{"Jump", "PopularityMult", "1e6"}}},
        {"no Animals", with([](TrickXml& t) { t.animals = ""; }), {MissingField{"Jump", "Animals"}}},
        {"Animals holding only text",
         with([](TrickXml& t) { t.animals = "<Animals>lion</Animals>"; }),
         {MissingField{"Jump", "eligible animal"}}},
        {"Prerequisite without name and with a bad score",
         with([](TrickXml& t) { t.extra = "<Prerequisite minScore='x'/>"; }),
         {MissingField{"Prerequisite", "name"}, InvalidField{"Jump", "minScore", "x"}}},
        {"no target", with([](TrickXml& t) { t.target = ""; }), {MissingField{"Jump", "FAAITrickTargetData"}}},
        {"target without Prop",
         with([](TrickXml& t) { t.target = "<FAAITrickTargetData prop='x'/>"; }),
         {MissingField{"FAAITrickTargetData", "Prop"}}},
        {"no levels and no default", with([](TrickXml& t) { t.levels = ""; }), {MissingField{"Jump", "Levels"}}},
        {"only dropped levels",
         with([](TrickXml& t) { t.levels = "<Levels><FAAITrickLevel minScore='1'/></Levels>"; }),
         {MissingField{"Jump", "Levels"}, MissingField{"FAAITrickLevel", "chanceFail"}}},
        {"Critical missing even with a default trick",
         with([](TrickXml& t) {
             t.data_extra = "defaultTrick='Jump'";
             t.tokens = "<Failure token='f'/><Success token='s'/>";
         }),
         {MissingField{"Jump", "complete outcome token set"}}},
        {"an outcome element without token",
         with([](TrickXml& t) { t.tokens = "<Failure token='f'/><Success/><Critical token='c'/>"; }),
         {MissingField{"Jump", "complete outcome token set"}, MissingField{"Success", "token"}}},
        {"an unsupported trick child",
         with([](TrickXml& t) { t.extra = "<data/>"; }),
         {UnsupportedChild{"FAAITrickData", "data"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_kinds(tricks_document({c.trick})), c.errors) << c.what;
    EXPECT_EQ(error_kinds("<Tricks><FAAITrickData><Animals><Lion/></Animals></FAAITrickData></Tricks>"),
              (std::vector<BehaviorAuxiliaryErrorKind>{MissingField{"FAAITrickData", "Data"}}));
}

TEST(AnimalTrickLowering, ErrorsCarryTheDocumentPathAndSpans) {
    const auto document =
        parse("<Tricks>" + with([](TrickXml& t) { t.animals = ""; }).str() + "</Tricks>", "AI/Tricks.xml");
    const auto result = lower_behavior_auxiliary_documents(&document, nullptr);
    ASSERT_FALSE(result.has_value());
    ASSERT_EQ(result.error().size(), 1U);
    const auto& trick_element = *document.root.child_elements().begin();
    EXPECT_EQ(result.error()[0],
              (BehaviorAuxiliaryLoweringError{trick_element.span, "ai/tricks.xml", MissingField{"Jump", "Animals"}}));
}

TEST(AnimalTrickLowering, OneBadTrickDiscardsTheWholeDocument) {
    BehaviorAuxiliaryErrors errors;
    const auto document = parse(tricks_document({named("A"), with([](TrickXml& t) {
                                                     t.name = "B";
                                                     t.target = "";
                                                 })}));
    EXPECT_TRUE(lower_tricks_document(document, errors).empty());
    EXPECT_EQ(errors.size(), 1U);
}

TEST(AnimalTrickLowering, DuplicateTricksKeepTheFirst) {
    TrickXml second = named("Jump");
    second.data = "locname='other' icon='i' Difficulty='9' PopularityMult='1'";
    const auto document = parse(tricks_document({named("Jump"), second}), "AI/Tricks.xml");
    BehaviorAuxiliaryErrors errors;
    const auto tricks = lower_tricks_document(document, errors);
    ASSERT_EQ(tricks.size(), 1U);
    EXPECT_EQ(tricks[0].display_name_id, stable_id_from_name("trick_jump"));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0], (BehaviorAuxiliaryLoweringError{std::nullopt, "ai/tricks.xml",
                                                         DuplicateDefinition{"trick", stable_id_from_name("Jump")}}));
    EXPECT_FALSE(lower_behavior_auxiliary_documents(&document, nullptr).has_value());
}

TEST(AnimalTrickLowering, DefaultTrickInheritance) {
    auto bare = [](const char* name, const char* default_trick) {
        TrickXml trick = named(name);
        trick.levels = "";
        trick.tokens = "";
        trick.data_extra = fmt::format("defaultTrick='{}'", default_trick);
        return trick;
    };
    {
        const auto result = lower(tricks_document({bare("Spin", "Jump"), named("Jump")}));
        ASSERT_TRUE(result.has_value());
        for (const auto& trick : result->tricks) {
            EXPECT_EQ(trick.levels.size(), 1U);
            EXPECT_TRUE(trick.outcome_tokens.has_value());
        }
    }
    // A copies B before B has inherited from C.
    EXPECT_EQ(error_kinds(tricks_document({bare("A", "B"), bare("B", "C"), named("C")})),
              (std::vector<BehaviorAuxiliaryErrorKind>{inheritance("incomplete defaultTrick", "A")}));
    // Declared in the other order, the chain resolves.
    EXPECT_TRUE(lower(tricks_document({named("C"), bare("B", "C"), bare("A", "B")})).has_value());
    EXPECT_EQ(error_kinds(tricks_document({bare("Self", "Self")})),
              (std::vector<BehaviorAuxiliaryErrorKind>{inheritance("incomplete defaultTrick", "Self")}));
    EXPECT_EQ(error_kinds(tricks_document({bare("Lost", "Nowhere")})),
              (std::vector<BehaviorAuxiliaryErrorKind>{inheritance("missing defaultTrick", "Lost"),
                                                       inheritance("incomplete defaultTrick", "Lost")}));
    // A cycle ends after one pass.
    const auto cycle = error_kinds(tricks_document({bare("X", "Y"), bare("Y", "X")}));
    EXPECT_EQ(cycle.size(), 2U);
}

TEST(AnimalTrickLowering, InheritanceErrorsHaveNoPathAndNoSpan) {
    const auto result = lower(tricks_document({with([](TrickXml& t) {
        t.name = "Lost";
        t.data_extra = "defaultTrick='Nowhere'";
    })}));
    ASSERT_FALSE(result.has_value());
    ASSERT_EQ(result.error().size(), 1U);
    EXPECT_EQ(result.error()[0].path, "");
    EXPECT_FALSE(result.error()[0].span.has_value());
}

TEST(AnimalTrickLowering, SpeciesNamesKeepTheirCase) {
    const auto result =
        lower(tricks_document({with([](TrickXml& t) { t.animals = "<Animals><lion/><Lion/></Animals>"; })}));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->tricks[0].eligible_species_ids,
              (std::vector{stable_id_from_name("lion"), stable_id_from_name("Lion")}));
}

TEST(AnimalTrickLowering, HostileDocumentsEndInErrorsQuickly) {
    // Thousands of tricks each naming the next as default, and one trick with a very long level list.
    std::string chain = "<Tricks>";
    for (int i = 0; i < 3000; ++i)
        chain += fmt::format(
            "<FAAITrickData><Data name='t{}' locname='l' icon='i' Difficulty='1' PopularityMult='1' "
            "defaultTrick='t{}'/><Animals><Lion/></Animals><FAAITrickTargetData Prop='p'/>"
            "<Prerequisite name='t{}' minScore='1'/></FAAITrickData>",
            i, (i + 1) % 3000, (i + 1) % 3000);
    const auto cyclic = lower(chain + "</Tricks>");
    ASSERT_FALSE(cyclic.has_value());
    EXPECT_EQ(cyclic.error().size(), 3000U);

    std::string levels;
    for (int i = 0; i < 5000; ++i)
        levels += fmt::format("<FAAITrickLevel minScore='{}' chanceFail='1' chanceSucceed='1' chanceCritical='1'/>", i);
    const auto many =
        lower(tricks_document({with([&](TrickXml& t) { t.levels = "<Levels>" + levels + "</Levels>"; })}));
    ASSERT_TRUE(many.has_value());
    EXPECT_EQ(many->tricks[0].levels.size(), 5000U);
}

}  // namespace
