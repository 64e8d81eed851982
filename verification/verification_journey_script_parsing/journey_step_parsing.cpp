#include "verification/verification_journey_script_parsing/journey_step_parsing.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "verification/verification_journey_script_parsing/catalogue_key_hashing.hpp"
#include "verification/verification_setup/decimal_numbers.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

namespace {

using Words = std::span<const std::string>;
using Step = VerificationJourneyStep;
template <class T>
using Read = tl::expected<T, std::string>;

// The 1600 x 900 target that journeys render into; positions must lie inside it.
constexpr float kTargetWidth = 1600.0f;
constexpr float kTargetHeight = 900.0f;
constexpr std::uint32_t kDefaultFrameLimit = 600;
constexpr std::uint32_t kDefaultSettledFrames = 20;

tl::unexpected<std::string> fail(std::string message) {
    return tl::make_unexpected(std::move(message));
}

tl::unexpected<std::string> number_error(std::string_view word) {
    return fail(fmt::format("`{}` is not a valid number", word));
}

const char* const kExactlyOneArgument = "expected exactly one argument";

// ---- numbers ----------------------------------------------------------------------------------------------------

template <class Unsigned>
Read<Unsigned> parse_journey_unsigned(std::string_view word) {
    const auto value = verification_setup::parse_unsigned_decimal(word);
    if (!value || *value > std::numeric_limits<Unsigned>::max()) {
        return number_error(word);
    }
    return static_cast<Unsigned>(*value);
}

Read<std::uint32_t> parse_journey_u32(std::string_view word) {
    return parse_journey_unsigned<std::uint32_t>(word);
}
Read<std::uint16_t> parse_journey_u16(std::string_view word) {
    return parse_journey_unsigned<std::uint16_t>(word);
}
Read<std::uint64_t> parse_journey_u64(std::string_view word) {
    return parse_journey_unsigned<std::uint64_t>(word);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

// The parts of a decimal float text: [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits].
struct DecimalFloatText {
    std::string_view integer_digits;
    std::string_view fraction_digits;
    bool exponent_negative = false;
    std::string_view exponent_digits;
};

std::optional<DecimalFloatText> split_decimal_float(std::string_view text) {
    DecimalFloatText parts;
    std::size_t at = 0;
    const auto digits_from = [&](std::size_t start) {
        auto end = start;
        while (end < text.size() && is_digit(text[end])) {
            ++end;
        }
        at = end;
        return text.substr(start, end - start);
    };
    parts.integer_digits = digits_from(at);
    if (at < text.size() && text[at] == '.') {
        parts.fraction_digits = digits_from(at + 1);
    }
    if (parts.integer_digits.empty() && parts.fraction_digits.empty()) {
        return std::nullopt;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            parts.exponent_negative = text[at] == '-';
            ++at;
        }
        parts.exponent_digits = digits_from(at);
        if (parts.exponent_digits.empty()) {
            return std::nullopt;
        }
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    return parts;
}

// For a finite text outside the type's range: true when it is too large (not too small) in magnitude.
bool magnitude_above_one(const DecimalFloatText& parts) {
    std::int64_t exponent = 0;
    for (const char c : parts.exponent_digits) {
        exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
    }
    if (parts.exponent_negative) {
        exponent = -exponent;
    }
    const auto first = parts.integer_digits.find_first_not_of('0');
    if (first != std::string_view::npos) {
        return static_cast<std::int64_t>(parts.integer_digits.size() - first - 1) + exponent >= 0;
    }
    const auto first_fraction = parts.fraction_digits.find_first_not_of('0');
    return first_fraction != std::string_view::npos && -static_cast<std::int64_t>(first_fraction + 1) + exponent >= 0;
}

// The standard decimal text of a float: an optional sign, digits with an optional fraction and exponent (the
// decimal point may come first or last), or inf, infinity and nan in any letter case. Values beyond the type's
// range round to infinity or zero, as the text's value would.
template <class Float>
Read<Float> parse_journey_float(std::string_view word) {
    std::string_view text = word;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity")) {
        return negative ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
    }
    if (equals_ignoring_ascii_case(text, "nan")) {
        return negative ? -std::numeric_limits<Float>::quiet_NaN() : std::numeric_limits<Float>::quiet_NaN();
    }
    const auto parts = split_decimal_float(text);
    if (!parts) {
        return number_error(word);
    }
    Float value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        value = magnitude_above_one(*parts) ? std::numeric_limits<Float>::infinity() : Float{0};
    } else if (error != std::errc{} || end != text.data() + text.size()) {
        return number_error(word);
    }
    return negative ? -value : value;
}

// ---- names ------------------------------------------------------------------------------------------------------

Read<JourneyKeyCode> parse_journey_key(std::string_view name) {
    static constexpr std::pair<std::string_view, JourneyKeyCode> kKeys[] = {
        {"A", JourneyKeyCode::KeyA},
        {"D", JourneyKeyCode::KeyD},
        {"E", JourneyKeyCode::KeyE},
        {"G", JourneyKeyCode::KeyG},
        {"P", JourneyKeyCode::KeyP},
        {"Q", JourneyKeyCode::KeyQ},
        {"S", JourneyKeyCode::KeyS},
        {"W", JourneyKeyCode::KeyW},
        {"Y", JourneyKeyCode::KeyY},
        {"Z", JourneyKeyCode::KeyZ},
        {"UP", JourneyKeyCode::ArrowUp},
        {"DOWN", JourneyKeyCode::ArrowDown},
        {"LEFT", JourneyKeyCode::ArrowLeft},
        {"RIGHT", JourneyKeyCode::ArrowRight},
        {"F1", JourneyKeyCode::F1},
        {"F5", JourneyKeyCode::F5},
        {"F6", JourneyKeyCode::F6},
        {"F8", JourneyKeyCode::F8},
        {"TAB", JourneyKeyCode::Tab},
        {"END", JourneyKeyCode::End},
        {"HOME", JourneyKeyCode::Home},
        {"SPACE", JourneyKeyCode::Space},
        {"ENTER", JourneyKeyCode::Enter},
        {"EQUAL", JourneyKeyCode::Equal},
        {"MINUS", JourneyKeyCode::Minus},
        {"ESCAPE", JourneyKeyCode::Escape},
        {"DELETE", JourneyKeyCode::Delete},
        {"PAGE_UP", JourneyKeyCode::PageUp},
        {"PAGE_DOWN", JourneyKeyCode::PageDown},
        {"BACKSPACE", JourneyKeyCode::Backspace},
        {"CONTROL_L", JourneyKeyCode::ControlLeft},
    };
    for (const auto& [key_name, code] : kKeys) {
        if (key_name == name) {
            return code;
        }
    }
    return fail(fmt::format("unsupported key `{}`", name));
}

Read<JourneyGamePhase> parse_journey_phase(std::string_view word) {
    static constexpr std::pair<std::string_view, JourneyGamePhase> kPhases[] = {
        {"splash", JourneyGamePhase::Boot},
        {"main-menu", JourneyGamePhase::MainMenu},
        {"map-selection", JourneyGamePhase::MapSelection},
        {"loading", JourneyGamePhase::Loading},
        {"in-game", JourneyGamePhase::InGame},
    };
    for (const auto& [phase_word, phase] : kPhases) {
        if (phase_word == word) {
            return phase;
        }
    }
    return fail(fmt::format("unknown phase `{}`", word));
}

Read<VerificationComparison> parse_journey_comparison(std::string_view word) {
    static constexpr std::pair<std::string_view, VerificationComparison> kComparisons[] = {
        {"==", VerificationComparison::Equal},  {"!=", VerificationComparison::NotEqual},
        {">", VerificationComparison::Greater}, {">=", VerificationComparison::GreaterOrEqual},
        {"<", VerificationComparison::Less},    {"<=", VerificationComparison::LessOrEqual},
    };
    for (const auto& [comparison_word, comparison] : kComparisons) {
        if (comparison_word == word) {
            return comparison;
        }
    }
    return fail(fmt::format("unknown comparison `{}`", word));
}

// ---- targets ----------------------------------------------------------------------------------------------------

Read<VerificationStepTarget::Position> parse_journey_position(std::string_view x_word, std::string_view y_word) {
    const auto x = parse_journey_float<float>(x_word);
    if (!x) {
        return tl::make_unexpected(x.error());
    }
    const auto y = parse_journey_float<float>(y_word);
    if (!y) {
        return tl::make_unexpected(y.error());
    }
    // Written so that NaN lies outside.
    if (!(*x >= 0.0f && *x < kTargetWidth && *y >= 0.0f && *y < kTargetHeight)) {
        return fail(fmt::format("position must be inside the {}x{} target", kTargetWidth, kTargetHeight));
    }
    return VerificationStepTarget::Position{*x, *y};
}

Read<VerificationStepTarget> parse_journey_target(Words words) {
    if (words.size() == 1) {
        return VerificationStepTarget{VerificationStepTarget::NamedNode{words[0], 0}};
    }
    if (words.size() == 2) {
        if (parse_journey_float<float>(words[0])) {
            auto position = parse_journey_position(words[0], words[1]);
            if (!position) {
                return tl::make_unexpected(position.error());
            }
            return VerificationStepTarget{*position};
        }
        const auto index = parse_journey_u64(words[1]);
        if (!index) {
            return tl::make_unexpected(index.error());
        }
        return VerificationStepTarget{VerificationStepTarget::NamedNode{words[0], *index}};
    }
    return fail("expected `X Y` or `\"Node Name\" [INDEX]`");
}

struct CatalogueEntryWords {
    std::string definition_key;
    CatalogueKey definition;
    std::optional<std::string> list_name;
};

Read<CatalogueEntryWords> parse_catalogue_entry(Words words) {
    if (words.size() == 1) {
        return CatalogueEntryWords{words[0], catalogue_key_from_text(words[0]), std::nullopt};
    }
    if (words.size() == 3 && words[1] == "in") {
        return CatalogueEntryWords{words[0], catalogue_key_from_text(words[0]), words[2]};
    }
    return fail("expected `KEY [in \"List Name\"]`");
}

// ---- conditions -------------------------------------------------------------------------------------------------

Read<VerificationFactExpectation> parse_fact_expectation(Words words) {
    if (words.size() != 3) {
        return fail("expected `FACT OPERATOR VALUE`");
    }
    const auto comparison = parse_journey_comparison(words[1]);
    if (!comparison) {
        return tl::make_unexpected(comparison.error());
    }
    std::string_view value = words[2];
    if (!value.empty() && value.front() == '@') {
        value.remove_prefix(1);
        double offset = 0.0;
        const auto plus = value.find('+');
        if (plus != std::string_view::npos) {
            const auto parsed = parse_journey_float<double>(value.substr(plus + 1));
            if (!parsed) {
                return tl::make_unexpected(parsed.error());
            }
            offset = *parsed;
            value = value.substr(0, plus);
        }
        const auto dot = value.find('.');
        VerificationFactValue::Snapshot snapshot{
            std::string(value.substr(0, dot)),
            dot == std::string_view::npos ? words[0] : std::string(value.substr(dot + 1)), offset};
        return VerificationFactExpectation{words[0], VerificationFactValue{std::move(snapshot)}, *comparison};
    }
    const auto number = parse_journey_float<double>(value);
    if (!number) {
        return tl::make_unexpected(number.error());
    }
    return VerificationFactExpectation{words[0], VerificationFactValue{VerificationFactValue::Number{*number}},
                                       *comparison};
}

Read<VerificationExpectation> parse_list_row_count(Words words) {
    if (words.size() != 3) {
        return fail("expected `\"List Name\" OPERATOR COUNT`");
    }
    const auto comparison = parse_journey_comparison(words[1]);
    if (!comparison) {
        return tl::make_unexpected(comparison.error());
    }
    const auto count = parse_journey_float<double>(words[2]);
    if (!count) {
        return tl::make_unexpected(count.error());
    }
    return VerificationExpectation{VerificationExpectation::ListRowCount{words[0], *comparison, *count}};
}

Read<VerificationExpectation> parse_node_text(Words words) {
    if (words.size() != 2) {
        return fail("expected `\"Node Name\" \"text\"`");
    }
    return VerificationExpectation{VerificationExpectation::NodeText{words[0], words[1]}};
}

Read<VerificationExpectation> parse_node_visibility(Words words, bool visible) {
    if (words.size() != 1) {
        return fail(kExactlyOneArgument);
    }
    return VerificationExpectation{VerificationExpectation::NodeVisibility{words[0], visible}};
}

// The words after `until` (or after the `until` of `hold`): a WaitUntil or a WaitUntilSteady.
Read<Step> parse_journey_wait(Words words) {
    std::uint32_t limit = kDefaultFrameLimit;
    if (words.size() >= 2 && words[words.size() - 2] == "within") {
        const auto parsed = parse_journey_u32(words.back());
        if (!parsed) {
            return tl::make_unexpected(parsed.error());
        }
        limit = *parsed;
        words = words.first(words.size() - 2);
    }
    const auto wait_until = [limit](Read<VerificationExpectation> condition) -> Read<Step> {
        if (!condition) {
            return tl::make_unexpected(condition.error());
        }
        return Step{Step::WaitUntil{std::move(*condition), limit}};
    };
    const std::string_view first = words.empty() ? std::string_view() : std::string_view(words[0]);
    const auto rest = words.empty() ? words : words.subspan(1);
    if (!words.empty() && first == "settled") {
        if (rest.size() > 1) {
            return fail("expected `until settled [FRAMES] [within LIMIT]`");
        }
        std::uint32_t frames = kDefaultSettledFrames;
        if (rest.size() == 1) {
            const auto parsed = parse_journey_u32(rest[0]);
            if (!parsed) {
                return tl::make_unexpected(parsed.error());
            }
            frames = *parsed;
        }
        return Step{Step::WaitUntilSteady{"ui_animations_running", 0.0, frames, limit}};
    }
    if (!words.empty() && first == "steady") {
        if (rest.size() != 2) {
            return fail("expected `until steady FACT FRAMES [within LIMIT]`");
        }
        const auto frames = parse_journey_u32(rest[1]);
        if (!frames) {
            return tl::make_unexpected(frames.error());
        }
        return Step{Step::WaitUntilSteady{rest[0], std::nullopt, *frames, limit}};
    }
    if (!words.empty() && (first == "visible" || first == "hidden")) {
        return wait_until(parse_node_visibility(rest, first == "visible"));
    }
    if (!words.empty() && first == "rows") {
        return wait_until(parse_list_row_count(rest));
    }
    if (!words.empty() && first == "text") {
        return wait_until(parse_node_text(rest));
    }
    auto fact = parse_fact_expectation(words);
    if (!fact) {
        return tl::make_unexpected(fact.error());
    }
    return Step{Step::WaitUntil{VerificationExpectation{std::move(*fact)}, limit}};
}

Read<Step> expect_step(Read<VerificationExpectation> expectation) {
    if (!expectation) {
        return tl::make_unexpected(expectation.error());
    }
    return Step{Step::Expect{std::move(*expectation)}};
}

// ---- steps ------------------------------------------------------------------------------------------------------

Read<Step> parse_key_step(Words arguments) {
    if (arguments.size() != 1 && arguments.size() != 2) {
        return fail("expected `key [CTRL+]KEY [REPEAT]`");
    }
    constexpr std::string_view kControlPrefix = "CTRL+";
    std::string_view name = arguments[0];
    const bool control = name.starts_with(kControlPrefix);
    if (control) {
        name.remove_prefix(kControlPrefix.size());
    }
    const auto key = parse_journey_key(name);
    if (!key) {
        return tl::make_unexpected(key.error());
    }
    std::uint32_t repeat = 1;
    if (arguments.size() == 2) {
        const auto parsed = parse_journey_u32(arguments[1]);
        if (!parsed) {
            return tl::make_unexpected(parsed.error());
        }
        repeat = *parsed;
    }
    return Step{Step::Key{*key, control, repeat}};
}

Read<Step> parse_hold_step(Words arguments) {
    if (arguments.size() < 2 || arguments[1] != "until") {
        return fail("expected `hold KEY until CONDITION [within FRAMES]`");
    }
    auto wait = parse_journey_wait(arguments.subspan(2));
    if (!wait) {
        return tl::make_unexpected(wait.error());
    }
    auto* until = std::get_if<Step::WaitUntil>(&wait->value);
    if (until == nullptr) {
        return fail("hold needs a condition, not a settling wait");
    }
    const auto key = parse_journey_key(arguments[0]);
    if (!key) {
        return tl::make_unexpected(key.error());
    }
    return Step{Step::HoldKeyUntil{*key, std::move(until->condition), until->frame_limit}};
}

Read<Step> parse_drag_step(Words arguments) {
    if (arguments.size() < 3) {
        return fail("drag needs a start target and an end position");
    }
    auto from = parse_journey_target(arguments.first(arguments.size() - 2));
    if (!from) {
        return tl::make_unexpected(from.error());
    }
    const auto to = parse_journey_position(arguments[arguments.size() - 2], arguments.back());
    if (!to) {
        return tl::make_unexpected(to.error());
    }
    return Step{Step::Drag{std::move(*from), *to}};
}

Read<Step> parse_wheel_step(Words arguments) {
    if (arguments.size() != 1 && arguments.size() != 2) {
        return fail("expected `wheel LINES [REPEAT]`");
    }
    const auto lines = parse_journey_float<float>(arguments[0]);
    if (!lines) {
        return tl::make_unexpected(lines.error());
    }
    std::uint32_t repeat = 1;
    if (arguments.size() == 2) {
        const auto parsed = parse_journey_u32(arguments[1]);
        if (!parsed) {
            return tl::make_unexpected(parsed.error());
        }
        repeat = *parsed;
    }
    return Step{Step::Wheel{*lines, repeat}};
}

// A step of one text argument.
template <class Variant>
Read<Step> single_journey_argument(Words arguments) {
    if (arguments.size() != 1) {
        return fail(kExactlyOneArgument);
    }
    return Step{Variant{arguments[0]}};
}

// A step of one frame count.
template <class Variant>
Read<Step> single_frame_count(Words arguments) {
    if (arguments.size() != 1) {
        return fail(kExactlyOneArgument);
    }
    const auto frames = parse_journey_u32(arguments[0]);
    if (!frames) {
        return tl::make_unexpected(frames.error());
    }
    return Step{Variant{*frames}};
}

// A step without arguments; any argument makes the line an unknown step named by its keyword.
template <class Variant>
Read<Step> no_arguments(std::string_view keyword, Words arguments) {
    if (!arguments.empty()) {
        return fail(fmt::format("unknown step `{}`", keyword));
    }
    return Step{Variant{}};
}

}  // namespace

tl::expected<VerificationStartPlace, std::string> parse_journey_start_place(std::span<const std::string> words) {
    if (words.size() != 1) {
        return fail("expected `start PLACE`");
    }
    static constexpr std::pair<std::string_view, VerificationStartPlace> kPlaces[] = {
        {"boot", VerificationStartPlace::Boot},
        {"main-menu", VerificationStartPlace::MainMenu},
        {"freeform-map", VerificationStartPlace::FreeformMap},
        {"challenge-map", VerificationStartPlace::ChallengeMap},
    };
    for (const auto& [place_word, place] : kPlaces) {
        if (place_word == words[0]) {
            return place;
        }
    }
    return fail(fmt::format("unknown start `{}`", words[0]));
}

tl::expected<VerificationJourneyStep, std::string> parse_journey_step(std::span<const std::string> words) {
    if (words.empty()) {
        return fail("unknown step ``");
    }
    const std::string_view keyword = words[0];
    const auto arguments = words.subspan(1);

    if (keyword == "phase") {
        if (arguments.size() != 1) {
            return fail(kExactlyOneArgument);
        }
        const auto phase = parse_journey_phase(arguments[0]);
        if (!phase) {
            return tl::make_unexpected(phase.error());
        }
        return Step{Step::WaitForPhase{*phase}};
    }
    if (keyword == "wait") {
        return single_frame_count<Step::WaitFrames>(arguments);
    }
    if (keyword == "until") {
        return parse_journey_wait(arguments);
    }
    if (keyword == "move" || keyword == "click") {
        auto target = parse_journey_target(arguments);
        if (!target) {
            return tl::make_unexpected(target.error());
        }
        if (keyword == "move") {
            return Step{Step::MovePointer{std::move(*target)}};
        }
        return Step{Step::Click{std::move(*target)}};
    }
    if (keyword == "click-row") {
        if (arguments.size() != 2) {
            return fail("expected `click-row \"List Name\" INDEX`");
        }
        const auto index = parse_journey_u16(arguments[1]);
        if (!index) {
            return tl::make_unexpected(index.error());
        }
        return Step{Step::Click{VerificationStepTarget{VerificationStepTarget::ListRow{arguments[0], *index}}}};
    }
    if (keyword == "select-catalogue" || keyword == "wheel-to-catalogue") {
        auto entry = parse_catalogue_entry(arguments);
        if (!entry) {
            return tl::make_unexpected(entry.error());
        }
        if (keyword == "select-catalogue") {
            return Step{Step::Click{VerificationStepTarget{VerificationStepTarget::CatalogueEntry{
                std::move(entry->definition_key), entry->definition, std::move(entry->list_name)}}}};
        }
        return Step{
            Step::WheelToCatalogue{std::move(entry->definition_key), entry->definition, std::move(entry->list_name)}};
    }
    if (keyword == "drag") {
        return parse_drag_step(arguments);
    }
    if (keyword == "key") {
        return parse_key_step(arguments);
    }
    if (keyword == "hold") {
        return parse_hold_step(arguments);
    }
    if (keyword == "gamepad-connect") {
        return no_arguments<Step::ConnectGamepad>(keyword, arguments);
    }
    if (keyword == "gamepad-button") {
        if (arguments.size() != 1) {
            return fail(kExactlyOneArgument);
        }
        if (arguments[0] == "SOUTH") {
            return Step{Step::GamepadButton{JourneyGamepadButton::South}};
        }
        if (arguments[0] == "EAST") {
            return Step{Step::GamepadButton{JourneyGamepadButton::East}};
        }
        return fail(fmt::format("unsupported gamepad button `{}`", arguments[0]));
    }
    if (keyword == "gamepad-disconnect") {
        return no_arguments<Step::DisconnectGamepad>(keyword, arguments);
    }
    if (keyword == "type") {
        return single_journey_argument<Step::TypeText>(arguments);
    }
    if (keyword == "wheel") {
        return parse_wheel_step(arguments);
    }
    if (keyword == "snapshot") {
        return single_journey_argument<Step::Snapshot>(arguments);
    }
    if (keyword == "capture") {
        return single_journey_argument<Step::Capture>(arguments);
    }
    if (keyword == "measure-frame-time") {
        return single_frame_count<Step::MeasureFrameTime>(arguments);
    }
    if (keyword == "expect") {
        auto fact = parse_fact_expectation(arguments);
        if (!fact) {
            return tl::make_unexpected(fact.error());
        }
        return Step{Step::Expect{VerificationExpectation{std::move(*fact)}}};
    }
    if (keyword == "expect-rows") {
        return expect_step(parse_list_row_count(arguments));
    }
    if (keyword == "expect-text") {
        return expect_step(parse_node_text(arguments));
    }
    if (keyword == "expect-visible" || keyword == "expect-hidden") {
        return expect_step(parse_node_visibility(arguments, keyword == "expect-visible"));
    }
    if (keyword == "expect-zoo-name") {
        if (arguments.size() != 1) {
            return fail(kExactlyOneArgument);
        }
        return expect_step(VerificationExpectation{VerificationExpectation::WorldZooName{arguments[0]}});
    }
    if (keyword == "expect-campaign-world") {
        if (arguments.size() != 2) {
            return fail("expected `expect-campaign-world SCENARIO MAP`");
        }
        return expect_step(VerificationExpectation{VerificationExpectation::CampaignWorld{arguments[0], arguments[1]}});
    }
    if (keyword == "open-game-options") {
        return no_arguments<Step::ReturnInGameToOptions>(keyword, arguments);
    }
    return fail(fmt::format("unknown step `{}`", keyword));
}

}  // namespace kelvane_verification::verification_journey_script_parsing
