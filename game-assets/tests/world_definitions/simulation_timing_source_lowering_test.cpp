// Simulation timing: the classic time keeper's derived rates, the authored form's fields and calendar, and the
// authored values the simulation clock could not run on.
#include "game-assets/world_definitions/lower/simulation_timing_source_lowering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::CalendarLeapPolicy;
using kelvane_game_assets::world_definitions::SimulationTimingDefinition;
using kelvane_game_assets::world_definitions::SpeedMultiplier;

constexpr std::array<std::uint8_t, 12> kGregorian = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string time_keeper(std::string_view heartbeat, std::string_view tick, std::string_view slow,
                        std::string_view scale) {
    return "<TQTimeKeeper id='clock' timeScale='" + std::string(scale) + "'><TQTIME_HEARTBEAT interval='" +
           std::string(heartbeat) + "'/><TQTIME_SIMTICK interval='" + std::string(tick) +
           "'/><TQTIME_SLOWTICK interval='" + std::string(slow) + "'/></TQTimeKeeper>";
}

tl::expected<SimulationTimingDefinition, WorldDefinitionLoweringError> lower_xml(const std::string& xml) {
    LoweringSourceSet set({{"config/timekeeper.xml", xml}});
    return lower_simulation_timing(set.definition("clock"));
}

TEST(SimulationTimingLowering, TimeKeeperDerivesRateAndZooDay) {
    const auto timing = lower_xml(time_keeper("1", "0.1", "5", "60"));
    ASSERT_TRUE(timing) << timing.error().display();
    EXPECT_EQ(timing->fixed_rate_hz, 10);
    EXPECT_EQ(timing->ticks_per_zoo_day, 14400U);
    EXPECT_EQ(timing->speed_multipliers, (std::vector<SpeedMultiplier>{{1, 1}}));
    EXPECT_EQ(timing->calendar.month_lengths, kGregorian);
    EXPECT_EQ(timing->calendar.epoch_year, 1);
    EXPECT_EQ(timing->calendar.epoch_month, 1);
    EXPECT_EQ(timing->calendar.epoch_day, 1);
    EXPECT_EQ(timing->calendar.leap_policy, CalendarLeapPolicy::Gregorian);
}

TEST(SimulationTimingLowering, TimeKeeperPolicyRejections) {
    struct Case {
        std::string heartbeat, tick, slow, scale;
        std::string reason;
    };
    const Case cases[] = {
        {"1", "0.0000001", "5", "60", "UnrepresentableFixedRate"},
        {"1", "3", "5", "60", "UnrepresentableFixedRate"},
        {"1", "0.1", "5", "0", "InvalidTimeScale"},
        {"1", "0.1", "5", "-1", "InvalidTimeScale"},
        {"1", "0.1", "5", "1e40", "InvalidTimeScale"},
        {"1", "-1", "5", "0", "InvalidTimeScale"},
        {"1", "0.0000000001", "5", "60", "InvalidInterval"},
        {"1", "-0.1", "5", "60", "InvalidInterval"},
        {"0", "0.1", "5", "60", "InvalidInterval"},
        {"1", "0.1", "-5", "60", "InvalidInterval"},
        {"1", "0.001", "5", "0.00000001", "UnrepresentableZooDay"},
    };
    for (const Case& test : cases) {
        const auto timing = lower_xml(time_keeper(test.heartbeat, test.tick, test.slow, test.scale));
        ASSERT_FALSE(timing) << test.tick << " " << test.scale;
        EXPECT_EQ(timing.error().message, "invalid TQTimeKeeper policy: " + test.reason) << test.tick;
        EXPECT_EQ(timing.error().path, "config/timekeeper.xml");
    }
}

TEST(SimulationTimingLowering, TimeKeeperEvents) {
    const auto missing = lower_xml(
        "<TQTimeKeeper id='clock' timeScale='60'><TQTIME_HEARTBEAT interval='1'/><TQTIME_SIMTICK "
        "interval='0.1'/></TQTimeKeeper>");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "TQTimeKeeper is missing TQTIME_SLOWTICK");

    const auto first_wins = lower_xml(
        "<TQTimeKeeper id='clock' timeScale='60'><TQTIME_HEARTBEAT interval='1'/><TQTIME_SIMTICK interval='0.05'/>"
        "<TQTIME_SIMTICK interval='0.1'/><TQTIME_SLOWTICK interval='5'/></TQTimeKeeper>");
    ASSERT_TRUE(first_wins) << first_wins.error().display();
    EXPECT_EQ(first_wins->fixed_rate_hz, 20);
}

TEST(SimulationTimingLowering, ValidatePolicyEventList) {
    using Event = std::pair<TimeKeeperEvent, double>;
    const std::vector<Event> no_heartbeat = {{TimeKeeperEvent::SimulationTick, 0.1}, {TimeKeeperEvent::SlowTick, 1}};
    EXPECT_EQ(validate_time_keeper_policy(no_heartbeat, 1.0F).error(), TimeKeeperPolicyError::MissingHeartbeat);
    const std::vector<Event> twice = {{TimeKeeperEvent::Heartbeat, 1},
                                      {TimeKeeperEvent::SimulationTick, 0.1},
                                      {TimeKeeperEvent::SlowTick, 1},
                                      {TimeKeeperEvent::Heartbeat, 1}};
    EXPECT_EQ(validate_time_keeper_policy(twice, 1.0F).error(), TimeKeeperPolicyError::DuplicateEvent);
    EXPECT_EQ(validate_time_keeper_policy(twice, 0.0F).error(), TimeKeeperPolicyError::InvalidTimeScale);
}

std::string authored(std::string_view fields, std::string_view children = "<speed/>") {
    return "<SimulationTimingDefinition id='clock' " + std::string(fields) + ">" + std::string(children) +
           "</SimulationTimingDefinition>";
}

constexpr std::string_view kAuthoredFields =
    "fixedHz='30' ticksPerDay='2400' epochYear='2000' epochMonth='3' epochDay='15' "
    "monthLengths='31,28;31 30 31 30 31 31 30 31 30 31'";

TEST(SimulationTimingLowering, AuthoredForm) {
    const auto timing =
        lower_xml(authored(kAuthoredFields, "<speed/><speedMultiplier numerator='3' denominator='2'/><x/>"));
    ASSERT_TRUE(timing) << timing.error().display();
    EXPECT_EQ(timing->fixed_rate_hz, 30);
    EXPECT_EQ(timing->ticks_per_zoo_day, 2400U);
    EXPECT_EQ(timing->calendar.epoch_year, 2000);
    EXPECT_EQ(timing->calendar.epoch_month, 3);
    EXPECT_EQ(timing->calendar.epoch_day, 15);
    EXPECT_EQ(timing->calendar.month_lengths, kGregorian);
    EXPECT_EQ(timing->calendar.leap_policy, CalendarLeapPolicy::Gregorian);
    EXPECT_EQ(timing->speed_multipliers, (std::vector<SpeedMultiplier>{{1, 1}, {3, 2}}));

    const auto alternate = lower_xml(
        authored("updatesPerSecond='30' ticksPerDay='1' startYear='1' startMonth='1' startDay='1' leapPolicy=' None ' "
                 "monthLengths='1 1 1 1 1 1 1 1 1 1 1 1'"));
    ASSERT_TRUE(alternate) << alternate.error().display();
    EXPECT_EQ(alternate->fixed_rate_hz, 30);
    EXPECT_EQ(alternate->calendar.leap_policy, CalendarLeapPolicy::None);
}

TEST(SimulationTimingLowering, SpeedsComeFromTheNearestBaseThatHasThem) {
    std::string base = authored(kAuthoredFields, "<speed numerator='4'/>");
    base.replace(base.find("id='clock'"), 10, "id='base'");
    LoweringSourceSet set(
        {{"config/base.xml", base}, {"config/clock.xml", "<SimulationTimingDefinition id='clock' extends='base'/>"}});
    const auto timing = lower_simulation_timing(set.definition("clock"));
    ASSERT_TRUE(timing) << timing.error().display();
    EXPECT_EQ(timing->speed_multipliers, (std::vector<SpeedMultiplier>{{4, 1}}));
}

TEST(SimulationTimingLowering, AuthoredFormFailures) {
    const std::string fields(kAuthoredFields);
    struct Case {
        std::string xml;
        std::string message;
    };
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = fields;
        text.replace(text.find(from), from.size(), to);
        return authored(text);
    };
    const Case cases[] = {
        {authored(fields, ""), "simulation timing contains no speed multipliers"},
        {authored("ticksPerDay='1'"), "missing required typed field fixedHz"},
        {replaced("fixedHz='30'", "fixedHz='x'"), "invalid fixedHz: x"},
        {replaced("epochMonth='3'", "epochMonth='300'"), "invalid epochMonth: 300"},
        {replaced("31,28;31", "31,28"), "monthLengths needs 12 entries, found 11"},
        {replaced("31,28;31", "31 xx 31"), "invalid monthLengths: xx"},
        {replaced("31,28;31", "300,28;31"), "invalid monthLengths: 300"},
        {replaced("fixedHz='30'", "fixedHz='30' leapPolicy='julian'"), "unknown leap policy julian"},
        // What the simulation clock would divide by.
        {replaced("fixedHz='30'", "fixedHz='0'"), "simulation rate is zero"},
        {replaced("ticksPerDay='2400'", "ticksPerDay='0'"), "ticks per zoo day is zero"},
        {replaced("31,28;31", "31,0;31"), "a calendar month has zero days"},
        {authored(fields, "<speed/><speed numerator='2' denominator='0'/>"),
         "a speed multiplier has a zero denominator"},
    };
    for (const Case& test : cases) {
        const auto timing = lower_xml(test.xml);
        ASSERT_FALSE(timing) << test.xml;
        EXPECT_EQ(timing.error().message, test.message) << test.xml;
        EXPECT_EQ(timing.error().path, "config/timekeeper.xml") << test.xml;
    }
    const auto bad_speed = lower_xml(authored(fields, "<speed numerator='-1'/>"));
    ASSERT_FALSE(bad_speed);
    EXPECT_EQ(bad_speed.error().path, kWorldDefinitionDocumentPlaceholder);
}

}  // namespace
}  // namespace lowering_test
