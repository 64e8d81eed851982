// The world-definition lowering entry: which request is a world definition, which documents take part, how the
// behaviour auxiliary documents are lowered first, and how failures read.
#include "game-assets/world_definitions/world_definition_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "testing/logging/log_capture.hpp"

namespace kelvane_game_assets::world_definitions {
namespace {

using source_document::OrderedSourceDocument;

std::vector<OrderedSourceDocument> parse_all(const std::vector<std::pair<std::string, std::string>>& documents) {
    std::vector<OrderedSourceDocument> parsed;
    for (const auto& [path, xml] : documents)
        parsed.push_back(parsed_source_fixture::parse(xml, path));
    return parsed;
}

tl::expected<LoweredWorldDefinition, kelvane_fpk::io::IoError> lower(
    const std::vector<std::pair<std::string, std::string>>& documents, std::string_view requested) {
    static const lower::ModelSceneTable kNoScenes;
    return lower_world_definition_source(parse_all(documents), kNoScenes, requested, {});
}

bool is_unsupported(const tl::expected<LoweredWorldDefinition, kelvane_fpk::io::IoError>& lowered) {
    return lowered && std::holds_alternative<UnsupportedWorldDefinitionSource>(*lowered);
}

const WorldDefinitionAsset* asset_of(const tl::expected<LoweredWorldDefinition, kelvane_fpk::io::IoError>& lowered) {
    return lowered ? std::get_if<WorldDefinitionAsset>(&*lowered) : nullptr;
}

constexpr std::string_view kClock =
    "<TQTimeKeeper timeScale='60'><TQTIME_HEARTBEAT interval='1'/><TQTIME_SIMTICK interval='0.1'/>"
    "<TQTIME_SLOWTICK interval='5'/></TQTimeKeeper>";

TEST(WorldDefinitionSourceLowering, TheRequestMatchesByLetterCaseOnly) {
    EXPECT_TRUE(is_unsupported(lower({}, "config/timekeeper.xml")));
    const std::vector<std::pair<std::string, std::string>> set = {{"config/timekeeper.xml", std::string(kClock)}};
    const auto matched = lower(set, "Config/TimeKeeper.XML");
    ASSERT_NE(asset_of(matched), nullptr);
    EXPECT_EQ(asset_of(matched)->simulation_timing->ticks_per_zoo_day, 14400U);
    EXPECT_TRUE(is_unsupported(lower(set, "/config/timekeeper.xml")));
    EXPECT_TRUE(is_unsupported(lower(set, "config\\timekeeper.xml")));
}

TEST(WorldDefinitionSourceLowering, AnAbstractTypedBinderIsAnEmptyWorldDefinition) {
    struct Case {
        std::string attribute;
        bool empty_definition;
    };
    const Case cases[] = {
        {"ABSTRACT='TRUE'", true}, {"abstract='1'", true},  {"abstract=' true'", false},
        {"abstract='yes'", false}, {"abstract='0'", false}, {"", false},
    };
    for (const Case& test : cases) {
        const auto lowered = lower({{"entities/base.xml", "<TQTypedBinder binderType='base' " + test.attribute + "/>"}},
                                   "entities/base.xml");
        ASSERT_TRUE(lowered) << test.attribute << ": " << lowered.error().message;
        EXPECT_EQ(asset_of(lowered) != nullptr, test.empty_definition) << test.attribute;
        if (asset_of(lowered) != nullptr) {
            EXPECT_TRUE(world_definition_is_empty(*asset_of(lowered)));
        }
    }
}

TEST(WorldDefinitionSourceLowering, OnlyDefinitionBearingDocumentsAreAssembled) {
    // A root of no known kind outside the definition-bearing classes never reaches the assembly; inside them it fails
    // as unbound.
    EXPECT_TRUE(is_unsupported(lower({{"misc/odd.xml", "<Mystery id='odd'/>"}}, "misc/odd.xml")));
    const auto unbound = lower({{"entities/odd.xml", "<Mystery id='odd'/>"}}, "entities/odd.xml");
    ASSERT_FALSE(unbound);
    EXPECT_EQ(unbound.error().kind, kelvane_fpk::io::IoErrorKind::InvalidData);
    EXPECT_EQ(unbound.error().message,
              "entities/odd.xml:0..19: 1 source roots/facts have no typed world-definition binding: mystery");

    // Initial locations take part only as the request itself.
    const std::vector<std::pair<std::string, std::string>> locations = {
        {"locations/initiallocs.xml", "<entries><FALocationEntry name='Africa'/></entries>"},
        {"config/timekeeper.xml", std::string(kClock)}};
    ASSERT_NE(asset_of(lower(locations, "locations/initiallocs.xml")), nullptr);
    EXPECT_EQ(asset_of(lower(locations, "locations/initiallocs.xml"))->locations.size(), 1U);
    EXPECT_TRUE(asset_of(lower(locations, "config/timekeeper.xml"))->locations.empty());
}

TEST(WorldDefinitionSourceLowering, AssemblyFailuresAreRenderedWithPathAndSpan) {
    const auto duplicate =
        lower({{"locations/initiallocs.xml",
                "<entries><FALocationEntry name='Africa'/><FALocationEntry name='africa'/></entries>"}},
              "locations/initiallocs.xml");
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().kind, kelvane_fpk::io::IoErrorKind::InvalidData);
    EXPECT_EQ(duplicate.error().message, "<world-definition-document>:0..0: duplicate locations id");
}

constexpr std::string_view kBrokenModes = "<modes><mode><FAFossilFindingMode minDistance='1'/></mode></modes>";

TEST(WorldDefinitionSourceLowering, ABrokenFossilFindingModeFailsOnlyItsOwnRequest) {
    const std::vector<std::pair<std::string, std::string>> set = {{"ui/modes/modes.xml", std::string(kBrokenModes)},
                                                                  {"config/timekeeper.xml", std::string(kClock)}};
    kelvane_testing::logging::LogCapture logs(engine::log::Level::Warn);
    const auto unrelated = lower(set, "config/timekeeper.xml");
    ASSERT_NE(asset_of(unrelated), nullptr) << unrelated.error().message;
    EXPECT_TRUE(asset_of(unrelated)->simulation_timing);
    const auto warnings = logs.events();
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0].target, kWorldDefinitionSourceLoweringLogTarget);
    ASSERT_NE(warnings[0].field("path"), nullptr);
    EXPECT_EQ(*warnings[0].field("path"), "ui/modes/modes.xml");
    ASSERT_NE(warnings[0].field("error"), nullptr);
    EXPECT_NE(warnings[0].field("error")->find("ui/modes/modes.xml: MissingField"), std::string::npos);

    const auto own = lower(set, "ui/modes/modes.xml");
    ASSERT_FALSE(own);
    EXPECT_EQ(own.error().kind, kelvane_fpk::io::IoErrorKind::InvalidData);
    // Every error of the request, in order, joined.
    EXPECT_EQ(own.error().message,
              "ui/modes/modes.xml: MissingField { owner: \"FAFossilFindingMode\", field: \"maxDistance\" }; "
              "ui/modes/modes.xml: MissingField { owner: \"FAFossilFindingMode\", field: \"sonarViewCone\" }; "
              "ui/modes/modes.xml: MissingField { owner: \"FAFossilFindingMode\", field: \"digDistance\" }");
}

TEST(WorldDefinitionSourceLowering, ARequestedAuxiliaryDocumentIsLoweredFirst) {
    // A requested tricks document that does not lower fails the request before any definition is assembled.
    const auto lowered =
        lower({{"ai/tricks.xml", "<Tricks><FAAITrick/></Tricks>"}, {"config/timekeeper.xml", std::string(kClock)}},
              "ai/tricks.xml");
    ASSERT_FALSE(lowered);
    EXPECT_EQ(lowered.error().message.rfind("ai/tricks.xml: ", 0), 0U) << lowered.error().message;
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions
