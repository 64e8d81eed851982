// The request lowering of behaviour auxiliary documents: dispatch on the root, the modes document, and the
// collected, sorted errors with their rendered form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/behavior_auxiliary_document_lowering.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using parsed_source_fixture::parse;

// Each error as "path: kind", the way the lowering entry shows them.
std::vector<std::string> rendered(const BehaviorAuxiliaryErrors& errors) {
    std::vector<std::string> out;
    for (const auto& error : errors)
        out.push_back(error.path + ": " + render_behavior_auxiliary_error_kind(error.kind));
    return out;
}

TEST(BehaviorAuxiliaryDocumentLowering, NothingToLower) {
    const auto result = lower_behavior_auxiliary_documents(nullptr, nullptr);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, BehaviorAuxiliaryDefinitions{});
}

TEST(BehaviorAuxiliaryDocumentLowering, DispatchOnTheExactRootName) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"<Tricks/>", {}},
        {"<gestures/>", {}},
        {"<FAGestureMgr><gestureEditing directory='d' fileToEdit='f'/></FAGestureMgr>", {}},
        {"<TQParticleDictionary/>", {}},
        {"<FAFossilFindingMode/>", {}},
        {"<zoo><a><fafossilfindingmode/></a></zoo>", {}},
        {"<tricks/>", {R"(doc/a.xml: UnsupportedRoot { root: "tricks" })"}},
        {"<Gestures/>", {R"(doc/a.xml: UnsupportedRoot { root: "Gestures" })"}},
        {"<ParticleDictionary/>", {R"(doc/a.xml: UnsupportedRoot { root: "ParticleDictionary" })"}},
        {"<fapuzzlemgr/>", {R"(doc/a.xml: UnsupportedRoot { root: "fapuzzlemgr" })"}},
    };
    for (const auto& [text, expected] : cases) {
        const auto document = parse(text, "Doc/A.xml");
        const auto result = lower_behavior_auxiliary_documents(&document, nullptr);
        EXPECT_EQ(result ? std::vector<std::string>{} : rendered(result.error()), expected) << text;
    }
}

TEST(BehaviorAuxiliaryDocumentLowering, ABrokenModesDocumentFailsAnyRequest) {
    const auto modes = parse("<modes><FAFossilFindingMode minDistance='x'/></modes>", "ui/modes/modes.xml");
    for (const auto* requested_text : {"<Tricks/>", "<gestures/>"}) {
        const auto requested = parse(requested_text, "ai/x.xml");
        EXPECT_FALSE(lower_behavior_auxiliary_documents(&requested, &modes).has_value());
    }
    const auto result = lower_behavior_auxiliary_documents(nullptr, &modes);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(
        rendered(result.error()),
        (std::vector<std::string>{
            R"(ui/modes/modes.xml: InvalidField { owner: "FAFossilFindingMode", field: "minDistance", value: "x" })",
            R"(ui/modes/modes.xml: MissingField { owner: "FAFossilFindingMode", field: "maxDistance" })",
            R"(ui/modes/modes.xml: MissingField { owner: "FAFossilFindingMode", field: "sonarViewCone" })",
            R"(ui/modes/modes.xml: MissingField { owner: "FAFossilFindingMode", field: "digDistance" })",
        }));
}

TEST(BehaviorAuxiliaryDocumentLowering, ErrorsAreSortedByPathThenSpanlessThenSpanStart) {
    // Requested "zoo/tricks.xml" sorts after "ui/modes/modes.xml"; the default-trick error has no path and comes
    // first; the trick's own errors follow their element order.
    const auto modes = parse("<modes><FAFossilFindingMode minDistance='1' maxDistance='1' sonarViewCone='1'/></modes>",
                             "ui/modes/modes.xml");
    const auto tricks = parse(
        "<Tricks><FAAITrickData><Data name='A' locname='l' icon='i' Difficulty='1' PopularityMult='1' "
        "defaultTrick='Nowhere'/><Animals><Lion/></Animals><FAAITrickTargetData Prop='p'/><Levels><FAAITrickLevel "
        "minScore='0' chanceFail='1' chanceSucceed='1' chanceCritical='1'/></Levels><Failure token='f'/><Success "
        "token='s'/><Critical token='c'/></FAAITrickData></Tricks>",
        "Zoo/Tricks.xml");
    const auto only_default = lower_behavior_auxiliary_documents(&tricks, &modes);
    ASSERT_FALSE(only_default.has_value());
    const auto lines = rendered(only_default.error());
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].substr(0, 2), ": ");
    EXPECT_EQ(lines[1], R"(ui/modes/modes.xml: MissingField { owner: "FAFossilFindingMode", field: "digDistance" })");

    const auto bad = parse("<Tricks><B/><FAAITrickData><Data/></FAAITrickData><A/></Tricks>", "zoo/tricks.xml");
    const auto result = lower_behavior_auxiliary_documents(&bad, &modes);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(rendered(result.error()),
              (std::vector<std::string>{
                  R"(ui/modes/modes.xml: MissingField { owner: "FAFossilFindingMode", field: "digDistance" })",
                  R"(zoo/tricks.xml: UnsupportedChild { owner: "Tricks", child: "B" })",
                  R"(zoo/tricks.xml: MissingField { owner: "Data", field: "name" })",
                  R"(zoo/tricks.xml: MissingField { owner: "Data", field: "locname" })",
                  R"(zoo/tricks.xml: MissingField { owner: "Data", field: "icon" })",
                  R"(zoo/tricks.xml: UnsupportedChild { owner: "Tricks", child: "A" })",
              }));
    for (std::size_t i = 1; i < result.error().size(); ++i)
        EXPECT_TRUE(result.error()[i].span.has_value());
}

TEST(BehaviorAuxiliaryDocumentLowering, PathPrefixSortsFirst) {
    const auto modes = parse("<modes><FAFossilFindingMode/></modes>", "ui/modes/modes.xml");
    const auto requested = parse("<gestures><x/></gestures>", "ui/modes/modes.xml/g.xml");
    const auto result = lower_behavior_auxiliary_documents(&requested, &modes);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().front().path, "ui/modes/modes.xml");
    EXPECT_EQ(result.error().back().path, "ui/modes/modes.xml/g.xml");
}

}  // namespace
