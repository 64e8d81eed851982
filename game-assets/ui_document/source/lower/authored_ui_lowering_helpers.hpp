// Small operations of the user-interface lowering that the reference resolution and the visual lowering use:
// dependency registration, template row paths and region metrics.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

#include "game-assets/ui_document/source/lower/authored_ui_lowering_types.hpp"
#include "game-assets/ui_document/source/ui_source_attribute_readers.hpp"

namespace kelvane_game_assets::ui_document::source::lower {

// The stable id of a non-empty winner, added to `referenced_asset_ids`; the all-zero id for an empty winner.
StableId register_ui_dependency_winner(std::string_view winner, UiLoweringState& state);

// "ui/template/", the name with backslashes turned to "/", leading "/" dropped and ASCII letters lower-cased,
// then "#row".
std::string ui_template_row_path(std::string_view template_name);

// The region metric kind of a number.
inline constexpr std::uint32_t kUiRegionMetricNumber = 0;

// A finite number as (`kUiRegionMetricNumber`, value); "non-finite UIRegion metric" and
// "unsupported UIRegion metric token {}" otherwise, prefixed with the context's label.
tl::expected<std::pair<std::uint32_t, float>, UiLoweringError> lower_ui_region_metric(
    const AuthoredRegionMetric& metric, const UiLoweringContext& context);

}  // namespace kelvane_game_assets::ui_document::source::lower
