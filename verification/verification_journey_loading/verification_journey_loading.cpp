#include "verification/verification_journey_loading/verification_journey_loading.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "verification/verification_journey_script_parsing/journey_line_tokenizing.hpp"
#include "verification/verification_journey_script_parsing/journey_script_lines.hpp"
#include "verification/verification_journey_script_parsing/journey_step_parsing.hpp"
#include "verification/verification_setup/setup_text.hpp"

namespace kelvane_verification::verification_journey_loading {

namespace {

using verification_setup::VerificationSetupError;

// The error behind a failed stream operation; errno carries it on the platforms we build for.
VerificationSetupError stream_error() {
    const int code = errno != 0 ? errno : EIO;
    return verification_setup::filesystem_error(std::error_code(code, std::generic_category()));
}

tl::expected<std::string, VerificationSetupError> read_journey_text(const std::filesystem::path& journey_path) {
    errno = 0;
    std::ifstream in(journey_path, std::ios::binary);
    if (!in) {
        return tl::make_unexpected(stream_error());
    }
    std::string text;
    char buffer[64 * 1024];
    while (true) {
        errno = 0;
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > kMaximumJourneyFileBytes - text.size()) {
            return tl::make_unexpected(verification_setup::invalid_data_error(
                fmt::format("journey file is larger than {} bytes", kMaximumJourneyFileBytes)));
        }
        text.append(buffer, got);
        if (in.eof()) {
            break;
        }
        if (!in) {
            return tl::make_unexpected(stream_error());
        }
    }
    // Text that is not UTF-8 is a failure of reading the file as text: the system's own error for an illegal
    // byte sequence, like any other read failure.
    if (!verification_setup::is_valid_utf8(text)) {
        return tl::make_unexpected(
            verification_setup::filesystem_error(std::error_code(EILSEQ, std::generic_category())));
    }
    return text;
}

}  // namespace

std::string verification_journey_name(const std::filesystem::path& journey_path) {
    const auto component = verification_setup::final_path_component(journey_path);
    if (!component) {
        return "journey";
    }
    auto name = verification_setup::os_string_to_text_lossy(*component);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) {
        name.erase(dot);
    }
    if (name == "." || name == "..") {
        return "journey";
    }
    return name;
}

tl::expected<VerificationJourney, verification_setup::VerificationSetupError> load_verification_journey(
    const std::filesystem::path& journey_path) {
    using namespace verification_journey_script_parsing;
    auto text = read_journey_text(journey_path);
    if (!text) {
        return tl::make_unexpected(std::move(text.error()));
    }
    // The first line that holds a word must be the start line.
    JourneyScriptLineReader reader(*text);
    while (const auto line = reader.next()) {
        const auto words = tokenize_journey_line(line->text);
        if (!words) {
            return tl::make_unexpected(journey_script_error(journey_path, line->number, words.error()));
        }
        if (words->empty()) {
            continue;
        }
        if (words->front() != "start") {
            return tl::make_unexpected(
                journey_script_error(journey_path, line->number, "a journey's first step must be `start PLACE`"));
        }
        const auto start = parse_journey_start_place(std::span<const std::string>(*words).subspan(1));
        if (!start) {
            return tl::make_unexpected(journey_script_error(journey_path, line->number, start.error()));
        }
        VerificationJourney journey{verification_journey_name(journey_path), *start, {}};
        auto parsed = parse_journey_script_lines(journey_path, *text, line->number, journey.steps);
        if (!parsed) {
            return tl::make_unexpected(std::move(parsed.error()));
        }
        journey.steps.shrink_to_fit();
        return journey;
    }
    return tl::make_unexpected(journey_script_error(journey_path, 1, "journey has no steps"));
}

}  // namespace kelvane_verification::verification_journey_loading
