#include "verification/verification_journey_script_parsing/journey_script_lines.hpp"

#include <fmt/format.h>

#include "verification/verification_journey_script_parsing/builtin_journey_scripts.hpp"
#include "verification/verification_journey_script_parsing/journey_line_tokenizing.hpp"
#include "verification/verification_journey_script_parsing/journey_step_parsing.hpp"
#include "verification/verification_setup/setup_text.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

namespace {

using Step = VerificationJourneyStep;

}  // namespace

std::optional<JourneyScriptLine> JourneyScriptLineReader::next() {
    if (rest_.empty()) {
        return std::nullopt;
    }
    const auto feed = rest_.find('\n');
    auto line = rest_.substr(0, feed);
    if (feed == std::string_view::npos) {
        rest_ = {};
    } else {
        rest_.remove_prefix(feed + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
    }
    return JourneyScriptLine{++number_, line};
}

std::string journey_location_source(const std::filesystem::path& source_path) {
    const auto component = verification_setup::final_path_component(source_path);
    return component ? verification_setup::os_string_to_text_lossy(*component) : std::string();
}

verification_setup::VerificationSetupError journey_script_error(const std::filesystem::path& source_path,
                                                                std::size_t line, std::string_view message) {
    return verification_setup::invalid_data_error(
        fmt::format("{}:{}: {}", verification_setup::os_string_to_text_lossy(source_path), line, message));
}

tl::expected<void, verification_setup::VerificationSetupError> parse_journey_script_lines(
    const std::filesystem::path& source_path, std::string_view text, std::size_t skip_lines,
    std::vector<VerificationScriptStep>& steps) {
    const auto source = journey_location_source(source_path);
    JourneyScriptLineReader reader(text);
    while (const auto line = reader.next()) {
        if (line->number <= skip_lines) {
            continue;
        }
        const auto failed = [&](std::string_view message) {
            return tl::make_unexpected(journey_script_error(source_path, line->number, message));
        };
        const auto words = tokenize_journey_line(line->text);
        if (!words) {
            return failed(words.error());
        }
        if (words->empty()) {
            continue;
        }
        const auto location = fmt::format("{}:{}", source, line->number);
        const auto& keyword = words->front();
        const auto arguments = std::span<const std::string>(*words).subspan(1);

        if (keyword == "restore") {
            const auto place = parse_journey_start_place(arguments);
            if (!place) {
                return failed(place.error());
            }
            if (*place == VerificationStartPlace::Boot || *place == VerificationStartPlace::MainMenu) {
                return failed("restore needs the current map");
            }
            steps.push_back(VerificationScriptStep{location, Step{Step::ReturnInGameToKnownState{*place}}});
            steps.push_back(VerificationScriptStep{location, Step{Step::ScreenMatchKnownState{*place}}});
            continue;
        }
        if (keyword == "return-to-menu") {
            if (!arguments.empty()) {
                return failed("return-to-menu takes no arguments");
            }
            steps.push_back(VerificationScriptStep{location, Step{Step::ReturnInGameToOptions{}}});
            const auto first_expanded = steps.size();
            auto expanded = parse_journey_script_lines(source_path, kInGameToMainMenuScript, 0, steps);
            if (!expanded) {
                return expanded;
            }
            for (auto i = first_expanded; i < steps.size(); ++i) {
                steps[i].location = location;
            }
            continue;
        }
        if (keyword == "expect-log-absent") {
            continue;
        }
        auto step = parse_journey_step(*words);
        if (!step) {
            return failed(step.error());
        }
        steps.push_back(VerificationScriptStep{location, std::move(*step)});
    }
    return {};
}

}  // namespace kelvane_verification::verification_journey_script_parsing
