#include "game-assets/ui_document/source/lower/authored_ui_region_lowering.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "game-assets/ui_document/source/ui_text_quoting.hpp"

namespace kelvane_game_assets::ui_document::source::lower {
namespace {

// The height the classic layouts mean by the last-height token.
constexpr float kLastHeight = 82.0f;

}  // namespace

tl::expected<std::pair<std::uint32_t, float>, UiLoweringError> lower_ui_region_metric(
    const AuthoredRegionMetric& metric, const UiLoweringContext& context) {
    using Metric = std::pair<std::uint32_t, float>;
    if (const float* number = std::get_if<float>(&metric)) {
        if (!std::isfinite(*number))
            return tl::unexpected(context.error("non-finite UIRegion metric"));
        return Metric{kUiRegionMetricNumber, *number};
    }
    const std::string& token = std::get<std::string>(metric);
    if (token == "LAST_H")
        return Metric{kUiRegionMetricNumber, kLastHeight};
    if (token == "-LAST_H")
        return Metric{kUiRegionMetricNumber, -kLastHeight};
    if (token == "OUT_TOP")
        return Metric{kUiRegionMetricOutTop, 0.0f};
    if (token == "OUT_LEFT" || token == "OUT_RIGHT" || token == "OUT_BOTTOM")
        return tl::unexpected(
            context.error(fmt::format("unsupported UIRegion metric token {}", quote_program_string(token))));
    return tl::unexpected(context.error(fmt::format("unknown UIRegion metric token {}", quote_program_string(token))));
}

}  // namespace kelvane_game_assets::ui_document::source::lower
