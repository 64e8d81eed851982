// A candidate-name list of one name, for the field readers that take several candidates.
#pragma once

#include <span>
#include <string_view>

namespace kelvane_game_assets::world_definitions::lower {

// The name must outlive the use of the span; a temporary lives to the end of the full expression.
inline std::span<const std::string_view> single_name(const std::string_view& name) {
    return {&name, 1};
}

}  // namespace kelvane_game_assets::world_definitions::lower
