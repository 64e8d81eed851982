// Reading the levels of a trick: required and optional values, the errors of dropped levels, and levels that
// survive around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/trick_level_reading.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using kelvane_game_data::stable_id::stable_id_from_name;
using parsed_source_fixture::parse;

constexpr const char* kValid = "minScore='10' chanceFail='5' chanceSucceed='80' chanceCritical='15'";

struct ReadLevels {
    std::vector<BehaviorAuxiliaryTrickLevel> levels;
    BehaviorAuxiliaryErrors errors;
};

ReadLevels read_levels(const kelvane_game_assets::source_document::OrderedSourceDocument& document) {
    ReadLevels read;
    TrickLevelReader reader{document.root.children, &document, "Jump", &read.errors};
    while (auto level = read_trick_level(reader))
        read.levels.push_back(*level);
    return read;
}

ReadLevels read_levels(const std::string& levels_xml) {
    return read_levels(parse("<Levels>" + levels_xml + "</Levels>", "AI/Tricks/Jump.xml"));
}

// The attribute named by the one error, and its text ("" for a missing attribute).
std::pair<std::string, std::string> only_error(const ReadLevels& read) {
    EXPECT_EQ(read.errors.size(), 1U);
    if (read.errors.empty())
        return {};
    if (const auto* missing = std::get_if<MissingField>(&read.errors.front().kind))
        return {missing->field, ""};
    const auto& invalid = std::get<InvalidField>(read.errors.front().kind);
    return {invalid.field, invalid.value};
}

TEST(TrickLevelReading, AFullLevelAndItsDefaults) {
    auto document = parse(std::string("<Levels><FAAITrickLevel ") + kValid +
                              " learningDelta='+007' gesture='Wave Paw' staffCanTrain='TRUE' canPerform='0'/>"
                              "text<faaitricklevel " +
                              kValid + "/><FAAITrickLevel " + kValid + "/></Levels>",
                          "AI/Tricks/Jump.xml");
    // A second "gesture" (the document repair keeps one per name, so it is added to the tree): the first counts.
    auto& first = const_cast<kelvane_game_assets::source_document::OrderedSourceElement&>(
        *document.root.child_elements().begin());
    first.attributes.push_back({"gesture", "other"});
    const ReadLevels read = read_levels(document);
    ASSERT_TRUE(read.errors.empty());
    ASSERT_EQ(read.levels.size(), 2U);
    EXPECT_EQ(read.levels[0],
              (BehaviorAuxiliaryTrickLevel{10, 7, 5, 80, 15, stable_id_from_name("Wave Paw"), true, false}));
    EXPECT_EQ(read.levels[1], (BehaviorAuxiliaryTrickLevel{10, 0, 5, 80, 15, std::nullopt, false, false}));
}

TEST(TrickLevelReading, DroppedLevelsReportOneErrorEach) {
    struct Case {
        const char* what;
        std::string attributes;
        std::pair<std::string, std::string> error;
    };
    const Case cases[] = {
        {"no attributes at all", "", {"minScore", ""}},
        {"minScore and chanceFail missing", "chanceSucceed='1' chanceCritical='1'", {"minScore", ""}},
        {"a chance above 100",
         "minScore='1' chanceFail='101' chanceSucceed='1' chanceCritical='1'",
         {"chanceFail", "101"}},
        {"a chance above 100 written with sign and zero",
         "minScore='1' chanceFail='+0150' chanceSucceed='1' chanceCritical='1'",
         {"chanceFail", "150"}},
        {"a chance beyond a byte",
         "minScore='1' chanceFail='256' chanceSucceed='1' chanceCritical='1'",
         {"chanceFail", "256"}},
        {"a negative chance",
         "minScore='1' chanceFail='-1' chanceSucceed='1' chanceCritical='1'",
         {"chanceFail", "-1"}},
        {"an empty chance", "minScore='1' chanceFail='' chanceSucceed='1' chanceCritical='1'", {"chanceFail", ""}},
        {"a score beyond 16 bits",
         "minScore='65536' chanceFail='1' chanceSucceed='1' chanceCritical='1'",
         {"minScore", "65536"}},
        {"a learning delta of letters", std::string(kValid) + " learningDelta='ab'", {"learningDelta", "ab"}},
        {"a flag that is a plain word", std::string(kValid) + " staffCanTrain='yes'", {"staffCanTrain", "yes"}},
        {"a flag with a leading space", std::string(kValid) + " canPerform=' true'", {"canPerform", " true"}},
    };
    for (const Case& c : cases) {
        const ReadLevels read = read_levels("<FAAITrickLevel " + c.attributes + "/><FAAITrickLevel " + kValid + "/>");
        EXPECT_EQ(read.levels.size(), 1U) << c.what;
        EXPECT_EQ(only_error(read), c.error) << c.what;
    }
}

TEST(TrickLevelReading, BoundaryValuesAreAccepted) {
    const ReadLevels read = read_levels(
        "<FAAITrickLevel minScore='65535' chanceFail='100' chanceSucceed='0' chanceCritical='000100' "
        "learningDelta='65535'/>");
    ASSERT_TRUE(read.errors.empty());
    ASSERT_EQ(read.levels.size(), 1U);
    EXPECT_EQ(read.levels[0].min_score, 65535);
    EXPECT_EQ(read.levels[0].chance_fail_percent, 100);
    EXPECT_EQ(read.levels[0].chance_critical_percent, 100);
}

TEST(TrickLevelReading, ErrorsNameTheDocumentElementAndOwner) {
    const ReadLevels read = read_levels(
        "<FAAITrickLevel minScore='1' chanceFail='x' chanceSucceed='1' chanceCritical='1'/>"
        "<FAAITrickLevel chanceFail='1'/>");
    ASSERT_EQ(read.errors.size(), 2U);
    EXPECT_EQ(read.errors[0].path, "ai/tricks/jump.xml");
    EXPECT_EQ(read.errors[0].kind, (BehaviorAuxiliaryErrorKind{InvalidField{"Jump", "chanceFail", "x"}}));
    ASSERT_TRUE(read.errors[0].span.has_value());
    EXPECT_NE(read.errors[0].span->end, 0U);
    EXPECT_EQ(read.errors[1].path, "ai/tricks/jump.xml");
    EXPECT_EQ(read.errors[1].kind, (BehaviorAuxiliaryErrorKind{MissingField{"FAAITrickLevel", "minScore"}}));
}

TEST(TrickLevelReading, NoLevelElementsYieldNothing) {
    const ReadLevels read = read_levels("<Level/><other minScore='1'/>");
    EXPECT_TRUE(read.levels.empty());
    EXPECT_TRUE(read.errors.empty());
}

}  // namespace
