#include "game-assets/ui_document/source/lower/native_ui_visual_lowering.hpp"

#include <array>

#include <fmt/format.h>

#include "game-assets/ui_document/source/lower/authored_ui_asset_dependency_resolution.hpp"
#include "game-assets/ui_document/source/lower/authored_ui_region_lowering.hpp"
#include "game-assets/ui_document/source/ui_text_quoting.hpp"

namespace kelvane_game_assets::ui_document::source::lower {
namespace {

constexpr std::array<std::string_view, 4> kStateNames = {"normal", "highlighted", "activated", "disabled"};

// Whether the reference's last path component has a "." after its first character (".." excepted).
bool has_file_extension(std::string_view reference) {
    const std::size_t separator = reference.find_last_of("/\\");
    const std::string_view name = separator == std::string_view::npos ? reference : reference.substr(separator + 1);
    if (name == "..")
        return false;
    return name.size() > 1 && name.find('.', 1) != std::string_view::npos;
}

std::array<float, 4> unit_colour(const UiColour& colour) {
    return {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, colour.alpha / 255.0f};
}

}  // namespace

tl::expected<std::uint8_t, UiLoweringError> parse_ui_visual_state(std::string_view state_name, bool second_list,
                                                                  const UiLoweringContext& context) {
    if (!second_list && state_name == "default")
        return std::uint8_t{0};
    for (std::size_t i = 0; i < kStateNames.size(); ++i) {
        if (state_name == kStateNames[i])
            return static_cast<std::uint8_t>((second_list ? 5 : 1) + i);
    }
    return tl::unexpected(context.error(fmt::format("unknown UI visual state {}", quote_program_string(state_name))));
}

tl::expected<void, UiLoweringError> lower_ui_native_visual(std::uint8_t state_code, const AuthoredUiVisual& visual,
                                                           const UiHitPolicy& inherited_hit_policy,
                                                           UiLoweringState& state, const UiLoweringContext& context) {
    if (visual.bitmap_font && visual.bitmap_font->image) {
        return tl::unexpected(
            context.error("bitmap-font image has no native visual owner; original content uses system faces"));
    }
    NativeUiVisual native;
    native.state = state_code;

    if (visual.image) {
        const std::string key = ui_reference_key(*visual.image);
        const auto image = resolve_ui_image_key(key, state, context);
        if (!image)
            return tl::unexpected(image.error());
        native.image = image->value_or(StableId{});
    }

    if (visual.sound) {
        const auto winner =
            resolve_ui_reference_winner_by_text(*visual.sound, context.winners.audio_winners, "audio", context);
        if (winner) {
            native.sound = register_ui_dependency_winner(*winner, state);
        } else if (has_file_extension(*visual.sound)) {
            return tl::unexpected(winner.error());
        }
    }

    if (visual.region) {
        for (std::size_t i = 0; i < 4; ++i) {
            const auto metric = lower_ui_region_metric((*visual.region)[i], context);
            if (!metric)
                return tl::unexpected(metric.error());
            native.region[i] = *metric;
        }
    }

    const UiHitPolicy& policy = visual.hit_policy ? *visual.hit_policy : inherited_hit_policy;
    switch (policy.kind) {
        case UiHitPolicy::Kind::Always:
            native.hit = 1;
            break;
        case UiHitPolicy::Kind::Never:
            native.hit = 2;
            break;
        case UiHitPolicy::Kind::Region:
            native.hit = 3;
            break;
        case UiHitPolicy::Kind::Normal:
            native.hit = 0;
            if (native.image != StableId{})
                state.cursor_and_hit_test_image_ids.insert(native.image);
            break;
        case UiHitPolicy::Kind::Unknown:
            return tl::unexpected(
                context.error(fmt::format("unknown hit policy {}", quote_program_string(policy.unknown_text))));
    }

    if (visual.colour) {
        native.tint = unit_colour(*visual.colour);
        native.has_tint = 1;
    }
    native.text_tint = native.tint;
    native.has_text_tint = native.has_tint;
    if (visual.bitmap_font && visual.bitmap_font->colour) {
        native.text_tint = unit_colour(*visual.bitmap_font->colour);
        native.has_text_tint = 1;
    }
    state.visuals.push_back(native);
    return {};
}

}  // namespace kelvane_game_assets::ui_document::source::lower
