// The colours of the water material document ("255 128 0", each number optionally followed by one '.'): three
// unsigned 8-bit components separated by ASCII white space.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace kelvane_game_assets::terrain::source {

// An invalid-data failure of the water material document.
struct WaterMaterialColourError {
    std::string message;

    friend bool operator==(const WaterMaterialColourError&, const WaterMaterialColourError&) = default;
};

struct WaterMaterialColourComponents {
    // The text not yet split.
    std::string_view rest;
    bool finished = false;
    std::optional<WaterMaterialColourError>* failure_slot = nullptr;
};

// The next component, or none at the end; a piece that is not a decimal number of at most 255 (after one trailing
// '.' is dropped, with an optional leading '+') stores "water material has an invalid RGB colour" and ends.
std::optional<std::uint8_t> parse_water_material_colour_component(WaterMaterialColourComponents& components);

// Red, green and blue; any other number of components fails with "water material RGB colour has the wrong size".
tl::expected<std::array<std::uint8_t, 3>, WaterMaterialColourError> parse_water_material_rgb(std::string_view text);

}  // namespace kelvane_game_assets::terrain::source
