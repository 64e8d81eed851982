#include "simulation-time/simulation_speed_override/simulation_speed_override.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/log/log.hpp"
#include "fpk/text/unicode_text.hpp"

namespace kelvane_simulation_time::simulation_speed_override {

namespace {

// The standard decimal syntax of a 32-bit float over the whole text: an optional sign, digits with an optional
// fraction and exponent, or the words for infinity and not-a-number. No surrounding space.
std::optional<float> parse_f32(std::string_view text) {
    // from_chars takes a leading '-' but not '+'.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

SimulationSpeedOverride simulation_speed_override_from_value(std::optional<std::string_view> value) {
    if (!value || kelvane_fpk::text::find_utf8_error(*value))
        return SimulationSpeedOverride{};
    const std::optional<float> parsed = parse_f32(*value);
    if (!parsed || !std::isfinite(*parsed) || !(*parsed > 0.0f)) {
        engine::log::warn(kLogTarget, "invalid simulation speed multiplier; using normal speed", {{"value", *value}});
        return SimulationSpeedOverride{};
    }
    engine::log::info(kLogTarget, "applying simulation speed multiplier", {{"multiplier", *parsed}});
    return SimulationSpeedOverride{*parsed};
}

SimulationSpeedOverride read_simulation_speed_override() {
    const char* value = std::getenv(kSpeedMultiplierVariable);
    return simulation_speed_override_from_value(value ? std::optional<std::string_view>(value) : std::nullopt);
}

}  // namespace kelvane_simulation_time::simulation_speed_override
