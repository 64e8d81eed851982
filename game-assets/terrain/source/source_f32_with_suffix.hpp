// Floating-point attributes written as C float literals ("0.5f", "2ff") in terrain, water and model documents.
#pragma once

#include <optional>
#include <string_view>

namespace kelvane_game_assets::terrain::source {

// Trimmed, every trailing "f"/"F" removed, then read as a 32-bit float in standard decimal syntax (also "inf",
// "infinity", "nan" in any case); none when it does not parse.
std::optional<float> parse_source_f32_with_suffix(std::string_view text);

}  // namespace kelvane_game_assets::terrain::source
