#include "game-assets/ui_document/source/rail_camera_element_readers.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-data/stable_id/blake3.hpp"

namespace kelvane_game_assets::ui_document::source {
namespace {

tl::unexpected<RailCameraError> fail(std::string message) {
    return tl::unexpected(RailCameraError{std::move(message)});
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// Authored Z-up (x, y, z) as Y-up (x, z, -y).
std::array<float, 3> y_up(const std::array<float, 3>& v) {
    return {v[0], v[2], -v[1]};
}

tl::expected<std::array<float, 3>, RailCameraError> required_vector3(const OrderedSourceElement& element,
                                                                     std::string_view name) {
    return require_ui_attribute(element, name).and_then(parse_ui_vector3);
}

// The next element child of the walk's parents with its parent, or none at the end.
std::optional<std::pair<const OrderedSourceElement*, const OrderedSourceElement*>> next_child(
    RailCameraChildWalk& walk) {
    while (walk.parent < walk.parents.size()) {
        const OrderedSourceElement& parent = *walk.parents[walk.parent];
        while (walk.node < parent.children.size()) {
            const OrderedSourceElement* child = parent.children[walk.node++].as_element();
            if (child != nullptr)
                return std::pair(&parent, child);
        }
        ++walk.parent;
        walk.node = 0;
    }
    return std::nullopt;
}

// Stores the failure (dropping one held before) and ends the walk.
template <typename Walk>
void stop(Walk& walk, RailCameraError error) {
    *walk.failure_slot = std::move(error);
    if constexpr (requires { walk.parents; })
        walk.parent = walk.parents.size();
    else
        walk.index = walk.elements.size();
}

std::optional<RailCameraCommandKind> command_kind(std::string_view word) {
    static constexpr std::array<std::string_view, 14> kWords = {"left", "right",    "up",        "down",   "in",
                                                                "out",  "rollleft", "rollright", "record", "play",
                                                                "save", "load",     "clear",     "fast"};
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (kWords[i] == word)
            return static_cast<RailCameraCommandKind>(i);
    }
    return std::nullopt;
}

std::optional<std::uint16_t> parse_key_code(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > 65535)
            return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

tl::expected<RailCameraLightKey, RailCameraError> read_light_key(
    const OrderedSourceElement& light, const OrderedSourceElement& element,
    std::span<const OrderedSourceElement* const> time_elements) {
    RailCameraLightKey key;
    const auto hash = kelvane_game_data::stable_id::blake3_hash(light.name.view());
    std::copy_n(hash.begin(), key.light_key.size(), key.light_key.begin());

    const source_document::SourceText* time = element.attribute("t");
    if (time == nullptr) {
        for (const OrderedSourceElement* candidate : time_elements) {
            if (equals_ignoring_ascii_case(candidate->name.view(), element.name.view())) {
                time = candidate->attribute("t");
                break;
            }
        }
    }
    if (time == nullptr)
        return fail(fmt::format("<{}> has no rail-camera time", element.name.view()));
    auto t = parse_ui_finite_f32(time->view());
    if (!t)
        return tl::unexpected(t.error());
    key.time = *t;

    auto diffuse = required_vector3(element, "diffuse");
    if (!diffuse)
        return tl::unexpected(diffuse.error());
    auto specular = required_vector3(element, "specular");
    if (!specular)
        return tl::unexpected(specular.error());
    auto direction = required_vector3(element, "direction");
    if (!direction)
        return tl::unexpected(direction.error());
    auto intensity = require_ui_f32_attribute(element, "intensity");
    if (!intensity)
        return tl::unexpected(intensity.error());
    key.diffuse = *diffuse;
    key.specular = *specular;
    key.direction = y_up(*direction);
    key.intensity = *intensity;
    return key;
}

tl::expected<RailCameraCommand, RailCameraError> read_command(const OrderedSourceElement& element) {
    auto message = require_ui_attribute(element, "msg");
    if (!message)
        return tl::unexpected(message.error());
    RailCameraCommand command;
    if (*message == "FA_SET_COMMAND_STATE")
        command.state = RailCameraCommandState::Set;
    else if (*message == "FA_CLEAR_COMMAND_STATE")
        command.state = RailCameraCommandState::Clear;
    else
        return command;

    auto word = require_ui_attribute(element, "string");
    if (!word)
        return tl::unexpected(word.error());
    std::string lowered(*word);
    std::ranges::transform(lowered, lowered.begin(), ascii_lower);
    const auto kind = command_kind(lowered);
    if (!kind)
        return fail(fmt::format("unsupported rail-camera command {}", lowered));
    auto code_text = require_ui_attribute(element, "code");
    if (!code_text)
        return tl::unexpected(code_text.error());
    const auto code = parse_key_code(*code_text);
    if (!code)
        return fail("invalid rail-camera key code");
    command.key_code = *code;
    command.command = *kind;
    command.pressed = element.name.view() == "down";
    return command;
}

}  // namespace

tl::expected<std::string_view, RailCameraError> require_ui_attribute(const OrderedSourceElement& element,
                                                                     std::string_view name) {
    const source_document::SourceText* value = element.attribute(name);
    if (value == nullptr)
        return fail(fmt::format("<{}> requires {}", element.name.view(), name));
    return value->view();
}

tl::expected<float, RailCameraError> parse_ui_finite_f32(std::string_view text) {
    while (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        text.remove_suffix(1);
    const auto value = text_numbers::parse_standard_f32(text);
    if (!value || !std::isfinite(*value))
        return fail("invalid finite floating-point value");
    return *value;
}

tl::expected<std::array<float, 3>, RailCameraError> parse_ui_vector3(std::string_view text) {
    std::array<float, 3> vector{};
    std::size_t count = 0;
    while (true) {
        while (!text.empty() && is_blank(text.front()))
            text.remove_prefix(1);
        if (text.empty())
            break;
        std::size_t end = 0;
        while (end < text.size() && !is_blank(text[end]))
            ++end;
        const auto value = parse_ui_finite_f32(text.substr(0, end));
        if (!value)
            return tl::unexpected(value.error());
        if (count < vector.size())
            vector[count] = *value;
        ++count;
        text.remove_prefix(end);
    }
    if (count != 3)
        return fail("expected three vector components");
    return vector;
}

tl::expected<float, RailCameraError> require_ui_f32_attribute(const OrderedSourceElement& element,
                                                              std::string_view name) {
    auto text = require_ui_attribute(element, name);
    if (!text)
        return tl::unexpected(text.error());
    const auto value = parse_ui_finite_f32(*text);
    if (!value)
        return fail(fmt::format("invalid {}", name));
    return *value;
}

std::optional<RailCameraPathPoint> next_rail_camera_path_point(RailCameraChildWalk& walk) {
    const auto child = next_child(walk);
    if (!child)
        return std::nullopt;
    const OrderedSourceElement& element = *child->second;
    auto translate = required_vector3(element, "translate");
    if (!translate) {
        stop(walk, translate.error());
        return std::nullopt;
    }
    auto rotate = required_vector3(element, "rotate");
    if (!rotate) {
        stop(walk, rotate.error());
        return std::nullopt;
    }
    return RailCameraPathPoint{y_up(*translate), *rotate};
}

std::optional<RailCameraAmbientKey> next_rail_camera_ambient_key(RailCameraElementWalk& walk) {
    if (walk.index >= walk.elements.size())
        return std::nullopt;
    const OrderedSourceElement& element = *walk.elements[walk.index++];
    auto time = require_ui_f32_attribute(element, "t");
    auto ambient = time.and_then([&](float) { return required_vector3(element, "ambient"); });
    auto shadow =
        ambient.and_then([&](const std::array<float, 3>&) { return require_ui_f32_attribute(element, "shadow"); });
    if (!shadow) {
        stop(walk, shadow.error());
        return std::nullopt;
    }
    return RailCameraAmbientKey{*time, *ambient, *shadow};
}

std::optional<RailCameraLightKey> next_rail_camera_light_key(RailCameraLightKeyWalk& walk) {
    const auto child = next_child(walk.children);
    if (!child)
        return std::nullopt;
    auto key = read_light_key(*child->first, *child->second, walk.time_elements);
    if (!key) {
        stop(walk.children, key.error());
        return std::nullopt;
    }
    return *key;
}

std::optional<RailCameraCommand> next_rail_camera_command(RailCameraChildWalk& walk) {
    const auto child = next_child(walk);
    if (!child)
        return std::nullopt;
    auto command = read_command(*child->second);
    if (!command) {
        stop(walk, command.error());
        return std::nullopt;
    }
    return *command;
}

tl::expected<std::vector<RailCameraCommand>, RailCameraError> collect_rail_camera_commands(
    std::span<const OrderedSourceElement* const> parents) {
    std::optional<RailCameraError> failure;
    RailCameraChildWalk walk{parents, &failure};
    std::vector<RailCameraCommand> commands;
    while (auto command = next_rail_camera_command(walk))
        commands.push_back(*command);
    if (failure)
        return tl::unexpected(std::move(*failure));
    return commands;
}

}  // namespace kelvane_game_assets::ui_document::source
