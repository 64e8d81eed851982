// Every keyword of the journey script language with its arguments, defaults and exact error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "verification/verification_journey_script_parsing/catalogue_key_hashing.hpp"
#include "verification/verification_journey_script_parsing/journey_line_tokenizing.hpp"
#include "verification/verification_journey_script_parsing/journey_step_parsing.hpp"

namespace kelvane_verification::verification_journey_script_parsing {
namespace {

using Step = VerificationJourneyStep;
using Target = VerificationStepTarget;
using Expectation = VerificationExpectation;
using Comparison = VerificationComparison;

tl::expected<Step, std::string> parse_line(std::string_view line) {
    const auto words = tokenize_journey_line(line);
    if (!words) {
        return tl::make_unexpected(words.error());
    }
    return parse_journey_step(*words);
}

Target node(std::string name, std::uint64_t index = 0) {
    return Target{Target::NamedNode{std::move(name), index}};
}
Target at(float x, float y) {
    return Target{Target::Position{x, y}};
}

Expectation fact(std::string name, Comparison comparison, double value) {
    return Expectation{VerificationFactExpectation{
        std::move(name), VerificationFactValue{VerificationFactValue::Number{value}}, comparison}};
}

Expectation snapshot_fact(std::string name, Comparison comparison, std::string snapshot, std::string snapshot_fact,
                          double offset) {
    return Expectation{VerificationFactExpectation{
        std::move(name),
        VerificationFactValue{VerificationFactValue::Snapshot{std::move(snapshot), std::move(snapshot_fact), offset}},
        comparison}};
}

Expectation visibility(std::string name, bool visible) {
    return Expectation{Expectation::NodeVisibility{std::move(name), visible}};
}

// The catalogue key of an already normalised key text, computed without the normaliser.
CatalogueKey hashed(std::string_view normalized) {
    const auto hash = blake3_hash(normalized);
    CatalogueKey key;
    std::copy_n(hash.begin(), key.bytes.size(), key.bytes.begin());
    return key;
}

struct StepCase {
    std::string_view line;
    Step step;
};

TEST(JourneyStepParsingTest, ReadsEveryKeyword) {
    const StepCase cases[] = {
        {"phase splash", Step{Step::WaitForPhase{JourneyGamePhase::Boot}}},
        {"phase main-menu", Step{Step::WaitForPhase{JourneyGamePhase::MainMenu}}},
        {"phase map-selection", Step{Step::WaitForPhase{JourneyGamePhase::MapSelection}}},
        {"phase loading", Step{Step::WaitForPhase{JourneyGamePhase::Loading}}},
        {"phase in-game", Step{Step::WaitForPhase{JourneyGamePhase::InGame}}},
        {"wait +5", Step{Step::WaitFrames{5}}},
        {"wait 4294967295", Step{Step::WaitFrames{4294967295u}}},
        {"move \"TextButton Return Hover\"", Step{Step::MovePointer{node("TextButton Return Hover")}}},
        {"click \"Play Map\" # go", Step{Step::Click{node("Play Map")}}},
        {"click Play#Map", Step{Step::Click{node("Play")}}},
        {"click \"Map List\" 2", Step{Step::Click{node("Map List", 2)}}},
        {"click \"Map List\" 18446744073709551615", Step{Step::Click{node("Map List", UINT64_MAX)}}},
        {"move 1599.5 899", Step{Step::MovePointer{at(1599.5f, 899.0f)}}},
        {"move \"7\" 3", Step{Step::MovePointer{at(7.0f, 3.0f)}}},
        {"move +.5 5.", Step{Step::MovePointer{at(0.5f, 5.0f)}}},
        {"move -0 0e3", Step{Step::MovePointer{at(0.0f, 0.0f)}}},
        // A first word that is no number names a node.
        {"move 1e 2", Step{Step::MovePointer{node("1e", 2)}}},
        {"click-row \"Map List\" 0", Step{Step::Click{Target{Target::ListRow{"Map List", 0}}}}},
        {"click-row \"Map List\" 65535", Step{Step::Click{Target{Target::ListRow{"Map List", 65535}}}}},
        {"select-catalogue \" Objects\\Bench \" in \"Catalogue List\"",
         Step{Step::Click{
             Target{Target::CatalogueEntry{" Objects\\Bench ", hashed("objects/bench"), "Catalogue List"}}}}},
        {"select-catalogue in", Step{Step::Click{Target{Target::CatalogueEntry{"in", hashed("in"), std::nullopt}}}}},
        {"wheel-to-catalogue //Food/Hay", Step{Step::WheelToCatalogue{"//Food/Hay", hashed("food/hay"), std::nullopt}}},
        {"wheel-to-catalogue x in L", Step{Step::WheelToCatalogue{"x", hashed("x"), "L"}}},
        {"drag \"Slider\" 300 200", Step{Step::Drag{node("Slider"), Target::Position{300.0f, 200.0f}}}},
        {"drag \"Slider\" 2 300 200", Step{Step::Drag{node("Slider", 2), Target::Position{300.0f, 200.0f}}}},
        {"drag 10 20 30 40", Step{Step::Drag{at(10.0f, 20.0f), Target::Position{30.0f, 40.0f}}}},
        {"key CTRL+S 2", Step{Step::Key{JourneyKeyCode::KeyS, true, 2}}},
        {"key S", Step{Step::Key{JourneyKeyCode::KeyS, false, 1}}},
        {"key PAGE_DOWN 0", Step{Step::Key{JourneyKeyCode::PageDown, false, 0}}},
        {"key CTRL+CONTROL_L", Step{Step::Key{JourneyKeyCode::ControlLeft, true, 1}}},
        {"hold W until visible \"MainGUI\"",
         Step{Step::HoldKeyUntil{JourneyKeyCode::KeyW, visibility("MainGUI", true), 600}}},
        {"hold ESCAPE until map_selected == 1 within 30",
         Step{Step::HoldKeyUntil{JourneyKeyCode::Escape, fact("map_selected", Comparison::Equal, 1.0), 30}}},
        {"gamepad-connect", Step{Step::ConnectGamepad{}}},
        {"gamepad-button SOUTH", Step{Step::GamepadButton{JourneyGamepadButton::South}}},
        {"gamepad-button EAST", Step{Step::GamepadButton{JourneyGamepadButton::East}}},
        {"gamepad-disconnect", Step{Step::DisconnectGamepad{}}},
        {"type \"a # b\"", Step{Step::TypeText{"a # b"}}},
        {"wheel -3", Step{Step::Wheel{-3.0f, 1}}},
        {"wheel 0.25 4", Step{Step::Wheel{0.25f, 4}}},
        {"wheel 1e-2", Step{Step::Wheel{0.01f, 1}}},
        {"wheel -INFINITY", Step{Step::Wheel{-std::numeric_limits<float>::infinity(), 1}}},
        // Beyond the float range a value rounds as its text would.
        {"wheel 1e40", Step{Step::Wheel{std::numeric_limits<float>::infinity(), 1}}},
        {"wheel -1e-50", Step{Step::Wheel{-0.0f, 1}}},
        {"snapshot start", Step{Step::Snapshot{"start"}}},
        {"capture in-game", Step{Step::Capture{"in-game"}}},
        {"measure-frame-time 120", Step{Step::MeasureFrameTime{120}}},
        {"expect unlimited_cash == 1", Step{Step::Expect{fact("unlimited_cash", Comparison::Equal, 1.0)}}},
        {"expect a != 2", Step{Step::Expect{fact("a", Comparison::NotEqual, 2.0)}}},
        {"expect a > 2", Step{Step::Expect{fact("a", Comparison::Greater, 2.0)}}},
        {"expect a >= 2", Step{Step::Expect{fact("a", Comparison::GreaterOrEqual, 2.0)}}},
        {"expect a < -1.5e3", Step{Step::Expect{fact("a", Comparison::Less, -1500.0)}}},
        {"expect a <= 2", Step{Step::Expect{fact("a", Comparison::LessOrEqual, 2.0)}}},
        {"expect map_selected >= @start+5",
         Step{Step::Expect{snapshot_fact("map_selected", Comparison::GreaterOrEqual, "start", "map_selected", 5.0)}}},
        {"expect x == @start.map_selected+2",
         Step{Step::Expect{snapshot_fact("x", Comparison::Equal, "start", "map_selected", 2.0)}}},
        {"expect x == @start", Step{Step::Expect{snapshot_fact("x", Comparison::Equal, "start", "x", 0.0)}}},
        {"expect x == @s.b.c+-1", Step{Step::Expect{snapshot_fact("x", Comparison::Equal, "s", "b.c", -1.0)}}},
        {"expect-rows \"Map List\" <= 3",
         Step{Step::Expect{Expectation{Expectation::ListRowCount{"Map List", Comparison::LessOrEqual, 3.0}}}}},
        {"expect-text \"Map Biome\" \"Alpine\"",
         Step{Step::Expect{Expectation{Expectation::NodeText{"Map Biome", "Alpine"}}}}},
        {"expect-visible \"Loading Bar\"", Step{Step::Expect{visibility("Loading Bar", true)}}},
        {"expect-hidden \"Loading Screen\"", Step{Step::Expect{visibility("Loading Screen", false)}}},
        {"expect-zoo-name \"My Zoo\"", Step{Step::Expect{Expectation{Expectation::WorldZooName{"My Zoo"}}}}},
        {"expect-campaign-world s1 m2", Step{Step::Expect{Expectation{Expectation::CampaignWorld{"s1", "m2"}}}}},
        {"open-game-options", Step{Step::ReturnInGameToOptions{}}},
    };
    for (const auto& [line, step] : cases) {
        const auto parsed = parse_line(line);
        ASSERT_TRUE(parsed) << line << ": " << parsed.error();
        EXPECT_EQ(*parsed, step) << line;
    }
}

TEST(JourneyStepParsingTest, UntilReadsConditionsLimitsAndSettlingWaits) {
    const StepCase cases[] = {
        {"until settled", Step{Step::WaitUntilSteady{"ui_animations_running", 0.0, 20, 600}}},
        {"until settled 5 within 90", Step{Step::WaitUntilSteady{"ui_animations_running", 0.0, 5, 90}}},
        {"until settled within 7", Step{Step::WaitUntilSteady{"ui_animations_running", 0.0, 20, 7}}},
        {"until steady frame_ms 10", Step{Step::WaitUntilSteady{"frame_ms", std::nullopt, 10, 600}}},
        {"until visible \"Loading Screen\" within 0", Step{Step::WaitUntil{visibility("Loading Screen", true), 0}}},
        {"until hidden X", Step{Step::WaitUntil{visibility("X", false), 600}}},
        {"until text \"Map Biome\" \"Alpine\"",
         Step{Step::WaitUntil{Expectation{Expectation::NodeText{"Map Biome", "Alpine"}}, 600}}},
        {"until rows \"Map List\" == 7",
         Step{Step::WaitUntil{Expectation{Expectation::ListRowCount{"Map List", Comparison::Equal, 7.0}}, 600}}},
        {"until map_selected == 1", Step{Step::WaitUntil{fact("map_selected", Comparison::Equal, 1.0), 600}}},
        // "within" counts only as the last but one word.
        {"until within == 1", Step{Step::WaitUntil{fact("within", Comparison::Equal, 1.0), 600}}},
    };
    for (const auto& [line, step] : cases) {
        const auto parsed = parse_line(line);
        ASSERT_TRUE(parsed) << line << ": " << parsed.error();
        EXPECT_EQ(*parsed, step) << line;
    }
}

TEST(JourneyStepParsingTest, NotANumberWordsStayNotANumber) {
    const auto lines = parse_line("wheel nan");
    ASSERT_TRUE(lines);
    EXPECT_TRUE(std::isnan(std::get<Step::Wheel>(lines->value).lines));
    const auto count = parse_line("expect-rows L == NaN");
    ASSERT_TRUE(count);
    EXPECT_TRUE(std::isnan(
        std::get<Expectation::ListRowCount>(std::get<Step::Expect>(count->value).expectation.value).expected));
}

struct ErrorCase {
    std::string_view line;
    std::string_view message;
};

TEST(JourneyStepParsingTest, BadLinesGiveExactMessages) {
    const ErrorCase cases[] = {
        {"\"\"", "unknown step ``"},
        {"Click x", "unknown step `Click`"},
        {"start boot", "unknown step `start`"},
        {"phase", "expected exactly one argument"},
        {"phase Splash", "unknown phase `Splash`"},
        {"phase in-game now", "expected exactly one argument"},
        {"wait", "expected exactly one argument"},
        {"wait -1", "`-1` is not a valid number"},
        {"wait 4294967296", "`4294967296` is not a valid number"},
        {"wait 1.0", "`1.0` is not a valid number"},
        {"move", "expected `X Y` or `\"Node Name\" [INDEX]`"},
        {"move a b c", "expected `X Y` or `\"Node Name\" [INDEX]`"},
        {"move 1600 10", "position must be inside the 1600x900 target"},
        {"move 10 900", "position must be inside the 1600x900 target"},
        {"move -1 0", "position must be inside the 1600x900 target"},
        {"move nan 3", "position must be inside the 1600x900 target"},
        {"move 3 inf", "position must be inside the 1600x900 target"},
        {"move 10 y", "`y` is not a valid number"},
        {"move 1 2e", "`2e` is not a valid number"},
        {"click \"Map List\" x", "`x` is not a valid number"},
        {"click \"Map List\" -1", "`-1` is not a valid number"},
        {"click-row \"Map List\"", "expected `click-row \"List Name\" INDEX`"},
        {"click-row \"Map List\" 65536", "`65536` is not a valid number"},
        {"select-catalogue", "expected `KEY [in \"List Name\"]`"},
        {"select-catalogue a in", "expected `KEY [in \"List Name\"]`"},
        {"wheel-to-catalogue a on b", "expected `KEY [in \"List Name\"]`"},
        {"drag 10 20", "drag needs a start target and an end position"},
        {"drag a b c 1 2", "expected `X Y` or `\"Node Name\" [INDEX]`"},
        {"drag \"Slider\" 1600 2", "position must be inside the 1600x900 target"},
        {"drag 5000 0 10 10", "position must be inside the 1600x900 target"},
        {"drag \"Slider\" x 2", "`x` is not a valid number"},
        {"key", "expected `key [CTRL+]KEY [REPEAT]`"},
        {"key A 1 2", "expected `key [CTRL+]KEY [REPEAT]`"},
        {"key s", "unsupported key `s`"},
        {"key CTRL+", "unsupported key ``"},
        {"key ctrl+S", "unsupported key `ctrl+S`"},
        {"key S x", "`x` is not a valid number"},
        {"hold W", "expected `hold KEY until CONDITION [within FRAMES]`"},
        {"hold W while x == 1", "expected `hold KEY until CONDITION [within FRAMES]`"},
        {"hold W until", "expected `FACT OPERATOR VALUE`"},
        {"hold W until settled", "hold needs a condition, not a settling wait"},
        {"hold W until steady f 3", "hold needs a condition, not a settling wait"},
        {"hold CTRL+W until map_selected == 1", "unsupported key `CTRL+W`"},
        // The condition is read before the key.
        {"hold q until visible", "expected exactly one argument"},
        {"until", "expected `FACT OPERATOR VALUE`"},
        {"until within 90", "expected `FACT OPERATOR VALUE`"},
        {"until visible \"X\" within -1", "`-1` is not a valid number"},
        {"until nonsense within x", "`x` is not a valid number"},
        {"until settled 5 6", "expected `until settled [FRAMES] [within LIMIT]`"},
        {"until settled x", "`x` is not a valid number"},
        {"until steady frame_ms", "expected `until steady FACT FRAMES [within LIMIT]`"},
        {"until steady frame_ms x", "`x` is not a valid number"},
        {"until visible", "expected exactly one argument"},
        {"until hidden a b", "expected exactly one argument"},
        {"until text \"a\"", "expected `\"Node Name\" \"text\"`"},
        {"until rows \"Map List\" = 7", "unknown comparison `=`"},
        {"until rows \"Map List\" == 7 8", "expected `\"List Name\" OPERATOR COUNT`"},
        {"until rows \"Map List\" == seven", "`seven` is not a valid number"},
        {"gamepad-connect now", "unknown step `gamepad-connect`"},
        {"gamepad-disconnect x", "unknown step `gamepad-disconnect`"},
        {"open-game-options x", "unknown step `open-game-options`"},
        {"gamepad-button", "expected exactly one argument"},
        {"gamepad-button NORTH", "unsupported gamepad button `NORTH`"},
        {"gamepad-button south", "unsupported gamepad button `south`"},
        {"type a b", "expected exactly one argument"},
        {"type", "expected exactly one argument"},
        {"wheel", "expected `wheel LINES [REPEAT]`"},
        {"wheel 1 2 3", "expected `wheel LINES [REPEAT]`"},
        {"wheel x y", "`x` is not a valid number"},
        {"wheel 1 y", "`y` is not a valid number"},
        {"wheel 1 -2", "`-2` is not a valid number"},
        {"wheel nan(1)", "`nan(1)` is not a valid number"},
        {"wheel 0x10", "`0x10` is not a valid number"},
        {"wheel .", "`.` is not a valid number"},
        {"snapshot", "expected exactly one argument"},
        {"capture a b", "expected exactly one argument"},
        {"measure-frame-time 1.5", "`1.5` is not a valid number"},
        {"expect map_selected = 1", "unknown comparison `=`"},
        {"expect map_selected == 1 2", "expected `FACT OPERATOR VALUE`"},
        {"expect a ==", "expected `FACT OPERATOR VALUE`"},
        {"expect a == one", "`one` is not a valid number"},
        {"expect a == @s+x", "`x` is not a valid number"},
        {"expect a == @s+", "`` is not a valid number"},
        {"expect-rows L", "expected `\"List Name\" OPERATOR COUNT`"},
        {"expect-text a", "expected `\"Node Name\" \"text\"`"},
        {"expect-visible a b", "expected exactly one argument"},
        {"expect-hidden", "expected exactly one argument"},
        {"expect-zoo-name", "expected exactly one argument"},
        {"expect-campaign-world a", "expected `expect-campaign-world SCENARIO MAP`"},
    };
    for (const auto& [line, message] : cases) {
        const auto parsed = parse_line(line);
        ASSERT_FALSE(parsed) << line;
        EXPECT_EQ(parsed.error(), message) << line;
    }
}

TEST(JourneyStepParsingTest, StartPlacesAreFourCaseSensitiveWords) {
    const std::pair<std::string_view, VerificationStartPlace> places[] = {
        {"boot", VerificationStartPlace::Boot},
        {"main-menu", VerificationStartPlace::MainMenu},
        {"freeform-map", VerificationStartPlace::FreeformMap},
        {"challenge-map", VerificationStartPlace::ChallengeMap},
    };
    for (const auto& [word, place] : places) {
        const std::vector<std::string> words{std::string(word)};
        EXPECT_EQ(parse_journey_start_place(words), place) << word;
    }
    const std::pair<std::vector<std::string>, std::string_view> errors[] = {
        {{}, "expected `start PLACE`"},
        {{"boot", "now"}, "expected `start PLACE`"},
        {{"Boot"}, "unknown start `Boot`"},
        {{"splash"}, "unknown start `splash`"},
    };
    for (const auto& [words, message] : errors) {
        const auto place = parse_journey_start_place(words);
        ASSERT_FALSE(place);
        EXPECT_EQ(place.error(), message);
    }
}

}  // namespace
}  // namespace kelvane_verification::verification_journey_script_parsing
