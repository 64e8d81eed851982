// The last step of lowering an authored visual: its state name becomes a one-byte state code, and the visual
// becomes one fixed-size native visual record whose image and sound are resolved to stable-id dependencies.
#pragma once

#include <cstdint>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/ui_document/source/authored_ui_source_element_types.hpp"
#include "game-assets/ui_document/source/lower/authored_ui_lowering_types.hpp"

namespace kelvane_game_assets::ui_document::source::lower {

// "default" 0 (first list only); "normal", "highlighted", "activated", "disabled" 1 to 4 in the first list and
// 5 to 8 in the second; any other name is "unknown UI visual state {quoted name}".
tl::expected<std::uint8_t, UiLoweringError> parse_ui_visual_state(std::string_view state_name, bool second_list,
                                                                  const UiLoweringContext& context);

// Appends the visual's native record to `state.visuals`; the first failure appends nothing (ids registered
// before it stay registered). A visual without a hit policy takes `inherited_hit_policy`.
tl::expected<void, UiLoweringError> lower_ui_native_visual(std::uint8_t state_code, const AuthoredUiVisual& visual,
                                                           const UiHitPolicy& inherited_hit_policy,
                                                           UiLoweringState& state, const UiLoweringContext& context);

}  // namespace kelvane_game_assets::ui_document::source::lower
