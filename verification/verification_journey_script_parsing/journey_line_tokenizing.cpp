#include "verification/verification_journey_script_parsing/journey_line_tokenizing.hpp"

#include "verification/verification_setup/setup_text.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

namespace {

using verification_setup::decode_utf8_character;
using verification_setup::is_unicode_white_space;

bool white_space_at(std::string_view line, std::size_t at, std::size_t& length) {
    const auto decoded = decode_utf8_character(line, at);
    length = decoded.length;
    return decoded.valid && is_unicode_white_space(decoded.code_point);
}

}  // namespace

tl::expected<std::vector<std::string>, std::string> tokenize_journey_line(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t length = 0;
        if (white_space_at(line, at, length)) {
            at += length;
            continue;
        }
        const char c = line[at];
        if (c == '#') {
            return words;
        }
        if (c == '"') {
            const auto close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                return tl::make_unexpected(std::string("unterminated quoted name"));
            }
            words.emplace_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
            continue;
        }
        // A bare word runs to the next white space or "#"; a double quote inside it is an ordinary character.
        const auto start = at;
        while (at < line.size() && line[at] != '#' && !white_space_at(line, at, length)) {
            at += length;
        }
        words.emplace_back(line.substr(start, at - start));
        if (at < line.size() && line[at] == '#') {
            return words;
        }
    }
    return words;
}

}  // namespace kelvane_verification::verification_journey_script_parsing
