#include "game-assets/source_document/animation_text_keys.hpp"

#include <limits>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-assets/world_definitions/lower/source_search_predicates.hpp"

namespace kelvane_game_assets::source_document {
namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;

namespace actions = animation_text_actions;
using kelvane_fpk::text::trim_white_space;

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool is_token_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The pieces between runs of ASCII white space (vertical tab excluded), in order.
std::vector<std::string_view> tokens_of(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_token_separator(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_token_separator(text[i]))
            ++i;
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

std::optional<float> number(std::string_view text) {
    return text_numbers::parse_standard_f32(text);
}

// An optional sign and decimal digits within the signed 32-bit range.
std::optional<std::int32_t> integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string_view after(std::string_view text, std::size_t count) {
    return text.substr(count);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool has_unicode_white_space(std::string_view text) {
    return kelvane_fpk::text::find_white_space(text, 0) < text.size();
}

std::optional<actions::Start> parse_start(std::string_view rest) {
    const std::vector<std::string_view> tokens = tokens_of(rest);
    std::size_t name_flag = 0;
    while (name_flag < tokens.size() && !equals_ignore_ascii_case(tokens[name_flag], "-name"))
        ++name_flag;
    if (name_flag + 1 >= tokens.size())
        return std::nullopt;
    actions::Start start;
    start.name = std::string(tokens[name_flag + 1]);
    start.ar = option_value_after_flag(rest, "-ar").value_or("");
    start.at = option_value_after_flag(rest, "-at").value_or("");
    start.front = option_value_after_flag(rest, "-front").value_or("");
    start.looped = world_definitions::lower::token_list_has_loop_flag(rest);
    return start;
}

// The keyword table, tested in order on the lower-cased text L; names and texts come from O.
std::optional<AnimationTextAction> parse_action(std::string_view o, bool bang) {
    const std::string l = lower_ascii(o);
    const auto starts = [&](std::string_view keyword) { return l.starts_with(keyword); };
    const auto in_l = [&](std::string_view part) { return contains(l, part); };

    if (l == "en")
        return actions::Enabled{true};
    if (l == "dis")
        return actions::Enabled{false};
    if (starts("snd ") || starts("and ")) {
        return actions::Snd{first_text_argument(after(o, 3)), in_l(" terrain"), in_l(" looping"), in_l(" updatepos")};
    }
    if (l == "exit")
        return actions::Exit{};
    if (starts("runps ")) {
        return actions::Runps{first_text_argument(after(o, 5)), in_l(" userot"), in_l(" usezrot"),
                              find_named_float_parameter(o, "scale")};
    }
    if (starts("splash ")) {
        return actions::Splash{SplashSource::Splash, first_text_argument(after(o, 6)),
                               find_named_float_parameter(o, "strength")};
    }
    if (starts("runspr") || starts("runspl") || starts("runsns")) {
        const SplashSource source = starts("runspr")   ? SplashSource::Runspr
                                    : starts("runspl") ? SplashSource::Runspl
                                                       : SplashSource::Runsns;
        std::optional<float> strength = number(trim_white_space(after(l, 6)));
        if (!strength)
            strength = find_named_float_parameter(o, "strength");
        return actions::Splash{source, std::nullopt, strength};
    }
    if (l == "attach object")
        return actions::AttachObject{};
    if (starts("attach "))
        return actions::Attach{first_text_argument(after(o, 6))};
    if (l == "detach object" || l == "detach_object")
        return actions::DetachObject{};
    if (l == "spawn object")
        return actions::SpawnObject{};
    if (starts("create "))
        return actions::Create{std::string(trim_white_space(after(o, 6)))};
    if (starts("destroy "))
        return actions::Destroy{std::string(trim_white_space(after(o, 7)))};
    if (starts("anim ")) {
        return actions::Anim{first_text_argument(after(o, 4)), find_named_float_parameter(o, "blend"),
                             in_l("advance_cur_t"), bang};
    }
    if (starts("gf ") || starts("gf=")) {
        std::string_view value = after(l, 2);
        while (!value.empty() && value.front() == '=')
            value.remove_prefix(1);
        const auto parsed = integer(trim_white_space(value));
        if (!parsed)
            return std::nullopt;
        return actions::Gf{*parsed};
    }
    if (starts("dc_enabled ")) {
        const std::string word = lower_ascii(trim_white_space(after(o, 10)));
        if (word == "1" || word == "on" || word == "true")
            return actions::DcEnabled{true};
        if (word == "0" || word == "off" || word == "false")
            return actions::DcEnabled{false};
        return std::nullopt;
    }
    if (starts("dc_goto ")) {
        const auto parsed = integer(trim_white_space(after(o, 7)));
        if (!parsed)
            return std::nullopt;
        return actions::DcGoto{*parsed};
    }
    if (starts("ai "))
        return actions::Ai{std::string(trim_white_space(after(o, 2)))};
    if (starts("as ")) {
        const auto tokens = tokens_of(trim_white_space(after(o, 2)));
        if (tokens.size() < 2)
            return std::nullopt;
        const auto first = integer(tokens[0]), second = integer(tokens[1]);
        if (!first || !second)
            return std::nullopt;
        return actions::As{*first, *second};
    }
    if (starts("whap ")) {
        const auto tokens = tokens_of(trim_white_space(after(o, 4)));
        const auto first = tokens.empty() ? std::nullopt : integer(tokens[0]);
        if (!first)
            return std::nullopt;
        const auto second = tokens.size() < 2 ? std::nullopt : integer(tokens[1]);
        return actions::Whap{*first, second.value_or(0)};
    }
    if (starts("runpeff ")) {
        const std::string_view rest = trim_white_space(after(o, 7));
        std::optional<float> water;
        if (world_definitions::lower::token_list_names_water(rest))
            water = find_named_float_parameter(rest, "water").value_or(0.0f);
        return actions::Runpeff{first_text_argument(after(o, 7)), in_l(" attach"), in_l(" stop"), in_l(" nocull"),
                                water};
    }
    if (starts("attachps ")) {
        return actions::Attachps{first_text_argument(after(o, 8)), in_l(" userot"),
                                 find_named_float_parameter(o, "scale")};
    }
    if (starts("detachps "))
        return actions::Detachps{first_text_argument(after(o, 8))};
    if (l == "kill")
        return actions::Kill{};
    if (starts("tap-trans "))
        return actions::TapTrans{first_text_argument(after(o, 9))};
    if (starts("createoverride "))
        return actions::CreateOverride{first_text_argument(after(o, 14))};
    if (starts("start ")) {
        auto start = parse_start(trim_white_space(after(o, 5)));
        if (!start)
            return std::nullopt;
        return *std::move(start);
    }
    if (has_unicode_white_space(o))
        return actions::Unlowered{std::string(o)};
    return actions::Marker{std::string(o)};
}

std::optional<float> read_float_attribute(const SourceText* value) {
    if (value == nullptr)
        return std::nullopt;
    return number(trim_white_space(*value));
}

}  // namespace

std::string first_text_argument(std::string_view text) {
    text = trim_white_space(text);
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        const std::size_t close = text.find(text.front(), 1);
        if (close == std::string_view::npos)
            return {};
        return std::string(text.substr(1, close - 1));
    }
    const auto tokens = tokens_of(text);
    return tokens.empty() ? std::string() : std::string(tokens.front());
}

std::optional<float> find_named_float_parameter(std::string_view text, std::string_view name) {
    const std::vector<std::string_view> tokens = tokens_of(text);
    for (std::string_view token : tokens) {
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos || !equals_ignore_ascii_case(token.substr(0, equals), name))
            continue;
        if (const auto value = number(token.substr(equals + 1)))
            return value;
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!equals_ignore_ascii_case(tokens[i], name))
            continue;
        if (i + 1 >= tokens.size())
            return std::nullopt;
        return number(tokens[i + 1]);
    }
    return std::nullopt;
}

std::optional<std::string> option_value_after_flag(std::string_view text, std::string_view flag) {
    const std::vector<std::string_view> tokens = tokens_of(text);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!equals_ignore_ascii_case(tokens[i], flag))
            continue;
        if (i + 1 >= tokens.size())
            return std::nullopt;
        return std::string(tokens[i + 1]);
    }
    return std::nullopt;
}

std::optional<AnimationTextCommand> parse_animation_text_command(std::string_view piece) {
    if (piece.empty())
        return std::nullopt;
    AnimationTextCommand command;
    std::string_view rest = piece;
    if (piece.front() == '{') {
        const std::size_t close = piece.find('}', 1);
        if (close != std::string_view::npos) {
            command.qualifier = std::string(trim_white_space(piece.substr(1, close - 1)));
            rest = piece.substr(close + 1);
        }
    }
    rest = trim_white_space(rest);
    if (rest.empty())
        return std::nullopt;
    const bool bang = rest.front() == '!';
    while (!rest.empty() && rest.front() == '!')
        rest.remove_prefix(1);
    const std::string_view o = trim_white_space(rest);
    if (o.empty()) {
        command.action = animation_text_actions::Marker{};
        return command;
    }
    auto action = parse_action(o, bang);
    if (!action)
        return std::nullopt;
    command.action = std::move(*action);
    return command;
}

std::vector<std::string> split_unquoted_commas(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            pieces.emplace_back(trim_white_space(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    pieces.emplace_back(trim_white_space(text.substr(start)));
    return pieces;
}

std::vector<AnimationTextCommand> animation_text_key_commands(std::string_view text) {
    std::vector<AnimationTextCommand> commands;
    for (const std::string& piece : split_unquoted_commas(text)) {
        if (auto command = parse_animation_text_command(piece))
            commands.push_back(std::move(*command));
    }
    return commands;
}

std::optional<AnimationTextKey> animation_text_key_at_time(std::string_view text, float time) {
    text = trim_white_space(text);
    if (equals_ignore_ascii_case(text, "end") || equals_ignore_ascii_case(text, "start"))
        return std::nullopt;
    AnimationTextKey key;
    key.text = std::string(text);
    key.commands = animation_text_key_commands(text);
    key.time = time;
    return key;
}

void collect_animation_text_key_elements(const OrderedSourceElement& element, std::vector<AnimationTextKey>& keys) {
    if (equals_ignore_ascii_case(element.name, "key")) {
        AnimationTextKey key;
        if (const SourceText* text = element.attribute("text"))
            key.text = text->str();
        key.commands = animation_text_key_commands(key.text);
        key.frame = read_float_attribute(element.attribute("frame"));
        if (const SourceText* time = element.attribute("time")) {
            std::string_view value = *time;
            while (!value.empty() && (value.back() == 's' || value.back() == 'S'))
                value.remove_suffix(1);
            key.time = number(trim_white_space(value));
        }
        key.percent = read_float_attribute(element.attribute("percent"));
        keys.push_back(std::move(key));
    }
    for (const OrderedSourceElement& child : element.child_elements())
        collect_animation_text_key_elements(child, keys);
}

tl::expected<std::vector<AnimationTextKey>, SourceDocumentError> read_animation_text_key_document(
    std::string_view asset_path, std::span<const std::byte> bytes) {
    if (bytes.size() >= 4) {
        const std::uint32_t lead =
            std::to_integer<std::uint32_t>(bytes[0]) | (std::to_integer<std::uint32_t>(bytes[1]) << 8) |
            (std::to_integer<std::uint32_t>(bytes[2]) << 16) | (std::to_integer<std::uint32_t>(bytes[3]) << 24);
        if (lead == 1 || lead == 2)
            return std::vector<AnimationTextKey>{};
    }
    auto document = parse_source_document(normalize_relative_source_path(asset_path), bytes);
    if (!document)
        return tl::unexpected(std::move(document.error()));
    std::vector<AnimationTextKey> keys;
    for (const OrderedSourceElement& child : document->root.child_elements())
        collect_animation_text_key_elements(child, keys);
    return keys;
}

}  // namespace kelvane_game_assets::source_document
