#include "game-assets/terrain/source/water_material_colour.hpp"

#include <vector>

namespace kelvane_game_assets::terrain::source {
namespace {

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::optional<std::uint8_t> parse_component(std::string_view piece) {
    if (!piece.empty() && piece.back() == '.')
        piece.remove_suffix(1);
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    if (piece.empty())
        return std::nullopt;
    unsigned value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<std::uint8_t> parse_water_material_colour_component(WaterMaterialColourComponents& components) {
    if (components.finished)
        return std::nullopt;
    std::string_view& rest = components.rest;
    while (!rest.empty() && is_separator(rest.front()))
        rest.remove_prefix(1);
    if (rest.empty()) {
        components.finished = true;
        return std::nullopt;
    }
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end]))
        ++end;
    const std::string_view piece = rest.substr(0, end);
    rest.remove_prefix(end);
    const auto value = parse_component(piece);
    if (!value) {
        *components.failure_slot = WaterMaterialColourError{"water material has an invalid RGB colour"};
        components.finished = true;
    }
    return value;
}

tl::expected<std::array<std::uint8_t, 3>, WaterMaterialColourError> parse_water_material_rgb(std::string_view text) {
    std::optional<WaterMaterialColourError> failure;
    WaterMaterialColourComponents components{text, false, &failure};
    std::vector<std::uint8_t> values;
    while (const auto value = parse_water_material_colour_component(components))
        values.push_back(*value);
    if (failure)
        return tl::unexpected(std::move(*failure));
    if (values.size() != 3)
        return tl::unexpected(WaterMaterialColourError{"water material RGB colour has the wrong size"});
    return std::array<std::uint8_t, 3>{values[0], values[1], values[2]};
}

}  // namespace kelvane_game_assets::terrain::source
