#include "game-assets/world_definitions/lower/simulation_timing_source_lowering.hpp"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/child_field_readers.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

constexpr std::array<std::string_view, 3> kEventElements = {"TQTIME_HEARTBEAT", "TQTIME_SIMTICK", "TQTIME_SLOWTICK"};
constexpr std::array<std::uint8_t, 12> kGregorianMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

template <std::size_t N>
std::span<const std::string_view> names(const std::array<std::string_view, N>& candidates) {
    return candidates;
}

WorldDefinitionLoweringError root_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

tl::expected<SimulationTimingDefinition, WorldDefinitionLoweringError> lower_time_keeper(
    const SourceDefinition& definition) {
    std::vector<std::pair<TimeKeeperEvent, double>> events;
    for (std::size_t kind = 0; kind < kEventElements.size(); ++kind) {
        const std::string_view element_name = kEventElements[kind];
        const auto elements = collect_inherited_source_elements(definition, std::span(&element_name, 1));
        if (elements.empty())
            return tl::unexpected(root_error(definition, fmt::format("TQTimeKeeper is missing {}", element_name)));
        constexpr std::string_view kInterval = "interval";
        const auto interval = read_required_child_field_f64(*elements.front(), std::span(&kInterval, 1));
        if (!interval)
            return tl::unexpected(interval.error());
        events.emplace_back(static_cast<TimeKeeperEvent>(kind), *interval);
    }
    constexpr std::string_view kTimeScale = "timeScale";
    const auto time_scale = read_required_typed_field_f32(definition, std::span(&kTimeScale, 1));
    if (!time_scale)
        return tl::unexpected(time_scale.error());
    const auto rates = validate_time_keeper_policy(events, *time_scale);
    if (!rates)
        return tl::unexpected(root_error(
            definition, fmt::format("invalid TQTimeKeeper policy: {}", time_keeper_policy_error_name(rates.error()))));

    SimulationTimingDefinition timing;
    timing.speed_multipliers = {SpeedMultiplier{1, 1}};
    timing.ticks_per_zoo_day = rates->ticks_per_zoo_day;
    timing.fixed_rate_hz = rates->fixed_rate_hz;
    timing.calendar.month_lengths = kGregorianMonthLengths;
    timing.calendar.epoch_year = 1;
    timing.calendar.epoch_month = 1;
    timing.calendar.epoch_day = 1;
    timing.calendar.leap_policy = CalendarLeapPolicy::Gregorian;
    return timing;
}

// What the simulation clock divides by must not be zero; the words are the clock's own.
std::optional<std::string_view> unrunnable_timing(const SimulationTimingDefinition& timing) {
    if (timing.fixed_rate_hz == 0)
        return "simulation rate is zero";
    if (timing.ticks_per_zoo_day == 0)
        return "ticks per zoo day is zero";
    for (const std::uint8_t length : timing.calendar.month_lengths)
        if (length == 0)
            return "a calendar month has zero days";
    for (const SpeedMultiplier& speed : timing.speed_multipliers)
        if (speed.denominator == 0)
            return "a speed multiplier has a zero denominator";
    return std::nullopt;
}

tl::expected<SimulationTimingDefinition, WorldDefinitionLoweringError> lower_authored_timing(
    const SourceDefinition& definition) {
    SimulationTimingDefinition timing;
    constexpr std::array<std::string_view, 2> kSpeedElements = {"speed", "speedMultiplier"};
    constexpr std::string_view kNumerator = "numerator";
    constexpr std::string_view kDenominator = "denominator";
    for (const OrderedSourceElement* element : collect_inherited_source_elements(definition, names(kSpeedElements))) {
        const auto numerator = read_child_field_u16(*element, std::span(&kNumerator, 1), 1);
        if (!numerator)
            return tl::unexpected(numerator.error());
        const auto denominator = read_child_field_u16(*element, std::span(&kDenominator, 1), 1);
        if (!denominator)
            return tl::unexpected(denominator.error());
        timing.speed_multipliers.push_back(SpeedMultiplier{*numerator, *denominator});
    }
    if (timing.speed_multipliers.empty())
        return tl::unexpected(root_error(definition, "simulation timing contains no speed multipliers"));

    constexpr std::array<std::string_view, 2> kRate = {"fixedHz", "updatesPerSecond"};
    constexpr std::array<std::string_view, 1> kTicks = {"ticksPerDay"};
    constexpr std::array<std::string_view, 2> kYear = {"epochYear", "startYear"};
    constexpr std::array<std::string_view, 2> kMonth = {"epochMonth", "startMonth"};
    constexpr std::array<std::string_view, 2> kDay = {"epochDay", "startDay"};
    constexpr std::array<std::string_view, 1> kMonthLengths = {"monthLengths"};
    const auto rate = read_required_typed_field_u16(definition, names(kRate));
    if (!rate)
        return tl::unexpected(rate.error());
    const auto ticks = read_required_typed_field_u32(definition, names(kTicks));
    if (!ticks)
        return tl::unexpected(ticks.error());
    const auto year = read_required_typed_field_u16(definition, names(kYear));
    if (!year)
        return tl::unexpected(year.error());
    const auto month = read_required_typed_field_u8(definition, names(kMonth));
    if (!month)
        return tl::unexpected(month.error());
    const auto day = read_required_typed_field_u8(definition, names(kDay));
    if (!day)
        return tl::unexpected(day.error());
    const auto lengths_text = read_required_typed_field_text(definition, names(kMonthLengths));
    if (!lengths_text)
        return tl::unexpected(lengths_text.error());
    const auto lengths = parse_month_lengths(*lengths_text, definition.document(), definition.element());
    if (!lengths)
        return tl::unexpected(lengths.error());

    const std::string leap = normalize_source_key(
        find_inherited_source_property(definition, "leapPolicy").value_or(std::string_view("gregorian")));
    if (leap == "gregorian")
        timing.calendar.leap_policy = CalendarLeapPolicy::Gregorian;
    else if (leap == "none")
        timing.calendar.leap_policy = CalendarLeapPolicy::None;
    else
        return tl::unexpected(root_error(definition, fmt::format("unknown {} {}", "leap policy", leap)));

    timing.fixed_rate_hz = *rate;
    timing.ticks_per_zoo_day = *ticks;
    timing.calendar.epoch_year = *year;
    timing.calendar.epoch_month = *month;
    timing.calendar.epoch_day = *day;
    timing.calendar.month_lengths = *lengths;
    if (const auto refused = unrunnable_timing(timing))
        return tl::unexpected(root_error(definition, std::string(*refused)));
    return timing;
}

}  // namespace

std::string_view time_keeper_policy_error_name(TimeKeeperPolicyError error) {
    switch (error) {
        case TimeKeeperPolicyError::MissingHeartbeat:
            return "MissingHeartbeat";
        case TimeKeeperPolicyError::MissingSimulationTick:
            return "MissingSimulationTick";
        case TimeKeeperPolicyError::MissingSlowTick:
            return "MissingSlowTick";
        case TimeKeeperPolicyError::DuplicateEvent:
            return "DuplicateEvent";
        case TimeKeeperPolicyError::InvalidInterval:
            return "InvalidInterval";
        case TimeKeeperPolicyError::InvalidTimeScale:
            return "InvalidTimeScale";
        case TimeKeeperPolicyError::UnrepresentableFixedRate:
            return "UnrepresentableFixedRate";
        case TimeKeeperPolicyError::UnrepresentableZooDay:
            return "UnrepresentableZooDay";
    }
    return "Unknown";
}

tl::expected<DerivedTimeKeeperRates, TimeKeeperPolicyError> validate_time_keeper_policy(
    std::span<const std::pair<TimeKeeperEvent, double>> events, float time_scale) {
    const double scale = time_scale;
    if (!std::isfinite(scale) || !(scale > 0.0))
        return tl::unexpected(TimeKeeperPolicyError::InvalidTimeScale);

    std::array<std::optional<double>, 3> intervals;
    bool duplicate = false;
    for (const auto& [kind, seconds] : events) {
        auto& slot = intervals[static_cast<std::size_t>(kind)];
        duplicate = duplicate || slot.has_value();
        if (!slot)
            slot = seconds;
    }
    constexpr std::array<TimeKeeperPolicyError, 3> kMissing = {TimeKeeperPolicyError::MissingHeartbeat,
                                                               TimeKeeperPolicyError::MissingSimulationTick,
                                                               TimeKeeperPolicyError::MissingSlowTick};
    for (std::size_t kind = 0; kind < intervals.size(); ++kind)
        if (!intervals[kind])
            return tl::unexpected(kMissing[kind]);
    if (duplicate)
        return tl::unexpected(TimeKeeperPolicyError::DuplicateEvent);
    for (const auto& interval : intervals)
        if (!std::isfinite(*interval) || !(*interval > 0.0) || !(*interval * 1e9 >= 1.0))
            return tl::unexpected(TimeKeeperPolicyError::InvalidInterval);

    const double tick = *intervals[static_cast<std::size_t>(TimeKeeperEvent::SimulationTick)];
    // std::round rounds halves away from zero.
    const double rate = std::round(1.0 / tick);
    if (!(rate >= 1.0 && rate <= 65535.0))
        return tl::unexpected(TimeKeeperPolicyError::UnrepresentableFixedRate);
    const double day = std::round(86400.0 / (tick * scale));
    if (!(day >= 1.0 && day <= 4294967295.0))
        return tl::unexpected(TimeKeeperPolicyError::UnrepresentableZooDay);
    return DerivedTimeKeeperRates{static_cast<std::uint16_t>(rate), static_cast<std::uint32_t>(day)};
}

tl::expected<std::array<std::uint8_t, 12>, WorldDefinitionLoweringError> parse_month_lengths(
    std::string_view text, const OrderedSourceDocument& document, const OrderedSourceElement& element) {
    constexpr std::string_view kSeparators = " \t\n\f\r,;";
    std::array<std::uint8_t, 12> lengths{};
    std::size_t count = 0;
    std::size_t pos = 0;
    while ((pos = text.find_first_not_of(kSeparators, pos)) != std::string_view::npos) {
        std::size_t end = text.find_first_of(kSeparators, pos);
        if (end == std::string_view::npos)
            end = text.size();
        const auto length = parse_typed_field_u8(text.substr(pos, end - pos), document, element, "monthLengths");
        if (!length)
            return tl::unexpected(length.error());
        if (count < lengths.size())
            lengths[count] = *length;
        ++count;
        pos = end;
    }
    if (count != lengths.size())
        return tl::unexpected(new_source_element_error_from_string(
            document, element, fmt::format("monthLengths needs 12 entries, found {}", count)));
    return lengths;
}

tl::expected<SimulationTimingDefinition, WorldDefinitionLoweringError> lower_simulation_timing(
    const SourceDefinition& definition) {
    if (normalize_source_key(source_definition_type_name(definition)) == "tqtimekeeper")
        return lower_time_keeper(definition);
    return lower_authored_timing(definition);
}

}  // namespace kelvane_game_assets::world_definitions::lower
