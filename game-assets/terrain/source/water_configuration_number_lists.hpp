// Number lists of water-configuration documents ("0.5f 1.0f 0.25f"): the items of one attribute as finite floats.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::terrain::source {

struct WaterConfigurationError {
    std::string message;

    friend bool operator==(const WaterConfigurationError&, const WaterConfigurationError&) = default;
};

// The attribute named exactly `name`: none when absent; otherwise its items (split at blanks and commas), each
// with its trailing "f" letters removed, as finite floats, or "invalid water configuration vector".
tl::expected<std::optional<std::vector<float>>, WaterConfigurationError> read_water_configuration_number_list(
    std::span<const source_document::SourceAttribute> attributes, std::string_view name);

}  // namespace kelvane_game_assets::terrain::source
