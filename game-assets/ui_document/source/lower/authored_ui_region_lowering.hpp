// The measures of an authored region as the lowered document stores them: each metric a kind and a value.
#pragma once

#include <cstdint>
#include <utility>

#include <tl/expected.hpp>

#include "game-assets/ui_document/source/lower/authored_ui_lowering_types.hpp"
#include "game-assets/ui_document/source/ui_source_attribute_readers.hpp"

namespace kelvane_game_assets::ui_document::source::lower {

// Region metric kinds: a number with its value, or the place just above the parent, which carries no value.
inline constexpr std::uint32_t kUiRegionMetricNumber = 0;
inline constexpr std::uint32_t kUiRegionMetricOutTop = 1;

// A finite number as itself ("non-finite UIRegion metric" otherwise). Tokens, compared exactly: "LAST_H" is the
// number 82 and "-LAST_H" -82, "OUT_TOP" is out-top; "OUT_LEFT", "OUT_RIGHT" and "OUT_BOTTOM" fail with
// "unsupported UIRegion metric token {}", any other with "unknown UIRegion metric token {}" (the token quoted).
// Errors carry the context's label.
tl::expected<std::pair<std::uint32_t, float>, UiLoweringError> lower_ui_region_metric(
    const AuthoredRegionMetric& metric, const UiLoweringContext& context);

}  // namespace kelvane_game_assets::ui_document::source::lower
