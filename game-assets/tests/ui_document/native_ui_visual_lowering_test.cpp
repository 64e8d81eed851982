#include "game-assets/ui_document/source/lower/native_ui_visual_lowering.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/ui_document/source/lower/authored_ui_lowering_helpers.hpp"
#include "game-assets/ui_document/source/lower/authored_ui_region_lowering.hpp"

namespace {

using namespace kelvane_game_assets::ui_document::source;
using namespace kelvane_game_assets::ui_document::source::lower;
using kelvane_game_data::stable_id::stable_id_from_name;

std::string any_key(std::string_view text) {
    std::string out = "*";
    out.push_back('\0');
    out.append(text);
    return out;
}

class NativeUiVisualLowering : public ::testing::Test {
protected:
    NativeUiVisualLowering() : document_(parsed_source_fixture::parse("<ui/>", "ui/layout/zoo.xml")) {
        context_.label = "ui/layout/zoo.xml";
        context_.document = &document_;
        context_.winners.image_winners = {{any_key("art/a.tga"), "Art/A.tga"}};
        context_.winners.audio_winners = {{any_key("sounds/click.wav"), "Sounds/Click.wav"}};
        context_.winners.no_load_image_keys = {"art/skip.tga"};
    }

    kelvane_game_assets::source_document::OrderedSourceDocument document_;
    UiLoweringContext context_;
    UiLoweringState state_;
    const UiHitPolicy normal_{UiHitPolicy::Kind::Normal, {}};
};

TEST_F(NativeUiVisualLowering, StateCodesDependOnTheList) {
    const std::tuple<const char*, bool, std::optional<std::uint8_t>> cases[] = {
        {"default", false, 0},
        {"normal", false, 1},
        {"highlighted", false, 2},
        {"activated", false, 3},
        {"disabled", false, 4},
        {"normal", true, 5},
        {"highlighted", true, 6},
        {"activated", true, 7},
        {"disabled", true, 8},
        {"default", true, std::nullopt},
        {"Default", false, std::nullopt},
    };
    for (const auto& [name, second, code] : cases) {
        const auto parsed = parse_ui_visual_state(name, second, context_);
        if (code) {
            EXPECT_EQ(parsed, *code) << name;
        } else {
            ASSERT_FALSE(parsed) << name;
            EXPECT_EQ(parsed.error().text, std::string("ui/layout/zoo.xml: unknown UI visual state \"") + name + "\"");
        }
    }
}

TEST_F(NativeUiVisualLowering, PlainVisualHasWhiteTintsAndTheFixedLayout) {
    ASSERT_TRUE(lower_ui_native_visual(2, AuthoredUiVisual{}, normal_, state_, context_));
    ASSERT_EQ(state_.visuals.size(), 1u);
    const NativeUiVisual& visual = state_.visuals[0];
    EXPECT_EQ(visual.layout, (std::array<std::uint8_t, 4>{0, 0, 2, 2}));
    EXPECT_EQ(visual.tint, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(visual.text_tint, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(visual.has_tint, 0);
    EXPECT_EQ(visual.has_text_tint, 0);
    EXPECT_EQ(visual.state, 2);
    EXPECT_EQ(visual.image, StableId{});
    EXPECT_EQ(visual.region, (std::array<std::pair<std::uint32_t, float>, 4>{}));
    EXPECT_TRUE(state_.cursor_and_hit_test_image_ids.empty());
}

TEST_F(NativeUiVisualLowering, ColoursImagesSoundsRegionsAndHitCodes) {
    AuthoredUiVisual visual;
    visual.image = "Art\\A.TGA";
    visual.sound = "sounds/click.wav";
    visual.colour = UiColour{255, 128, 0, 255};
    visual.bitmap_font = AuthoredBitmapFont{std::nullopt, UiColour{0, 0, 255, 51}};
    visual.region = std::array<AuthoredRegionMetric, 4>{1.0f, 2.0f, 3.0f, 4.0f};
    ASSERT_TRUE(lower_ui_native_visual(1, visual, normal_, state_, context_));
    const NativeUiVisual& native = state_.visuals.back();
    EXPECT_EQ(native.image, stable_id_from_name("Art/A.tga"));
    EXPECT_EQ(native.sound, stable_id_from_name("Sounds/Click.wav"));
    EXPECT_FLOAT_EQ(native.tint[1], 128.0f / 255.0f);
    EXPECT_NEAR(native.tint[1], 0.50196f, 1e-5);
    EXPECT_EQ(native.tint[0], 1.0f);
    EXPECT_EQ(native.tint[2], 0.0f);
    EXPECT_EQ(native.text_tint, (std::array<float, 4>{0.0f, 0.0f, 1.0f, 0.2f}));
    EXPECT_EQ(native.has_tint, 1);
    EXPECT_EQ(native.has_text_tint, 1);
    EXPECT_EQ(native.region[3], (std::pair<std::uint32_t, float>{kUiRegionMetricNumber, 4.0f}));
    EXPECT_EQ(native.hit, 0);
    EXPECT_TRUE(state_.cursor_and_hit_test_image_ids.contains(native.image));
    EXPECT_EQ(state_.referenced_asset_ids.size(), 2u);

    const std::pair<UiHitPolicy::Kind, std::uint8_t> codes[] = {
        {UiHitPolicy::Kind::Always, 1}, {UiHitPolicy::Kind::Never, 2}, {UiHitPolicy::Kind::Region, 3}};
    for (const auto& [kind, code] : codes) {
        AuthoredUiVisual own;
        own.hit_policy = UiHitPolicy{kind, {}};
        ASSERT_TRUE(lower_ui_native_visual(0, own, normal_, state_, context_));
        EXPECT_EQ(state_.visuals.back().hit, code);
        ASSERT_TRUE(lower_ui_native_visual(0, AuthoredUiVisual{}, UiHitPolicy{kind, {}}, state_, context_));
        EXPECT_EQ(state_.visuals.back().hit, code);
    }
}

TEST_F(NativeUiVisualLowering, SoundsWithoutWinnersFailOnlyWithAnExtension) {
    for (const char* ignored : {"click", ".hidden", "a.b/click", ".."}) {
        AuthoredUiVisual visual;
        visual.sound = ignored;
        ASSERT_TRUE(lower_ui_native_visual(0, visual, normal_, state_, context_)) << ignored;
        EXPECT_EQ(state_.visuals.back().sound, StableId{}) << ignored;
    }
    AuthoredUiVisual visual;
    visual.sound = "click.wav";
    const auto failed = lower_ui_native_visual(0, visual, normal_, state_, context_);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text,
              "ui/layout/zoo.xml: UI audio reference \"click.wav\" has no planner-selected winner");
}

TEST_F(NativeUiVisualLowering, FailuresAppendNothing) {
    struct Case {
        const char* name;
        AuthoredUiVisual visual;
        std::string message;
    };
    AuthoredUiVisual font_image;
    font_image.bitmap_font = AuthoredBitmapFont{"font.tga", std::nullopt};
    AuthoredUiVisual missing_image;
    missing_image.image = "Art\\Missing.TGA";
    AuthoredUiVisual token;
    token.region = std::array<AuthoredRegionMetric, 4>{0.0f, std::string("auto"), 0.0f, 0.0f};
    AuthoredUiVisual infinite;
    infinite.region = std::array<AuthoredRegionMetric, 4>{std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 0.0f};
    AuthoredUiVisual unknown_policy;
    unknown_policy.hit_policy = UiHitPolicy{UiHitPolicy::Kind::Unknown, "Always"};
    const Case cases[] = {
        {"font image", font_image, "bitmap-font image has no native visual owner; original content uses system faces"},
        {"missing image", missing_image, "UI image reference \"art/missing.tga\" has no planner-selected winner"},
        {"region token", token, "unknown UIRegion metric token \"auto\""},
        {"infinite region", infinite, "non-finite UIRegion metric"},
        {"unknown policy", unknown_policy, "unknown hit policy \"Always\""},
    };
    for (const Case& c : cases) {
        const auto failed = lower_ui_native_visual(0, c.visual, normal_, state_, context_);
        ASSERT_FALSE(failed) << c.name;
        EXPECT_EQ(failed.error().text, "ui/layout/zoo.xml: " + c.message) << c.name;
    }
    EXPECT_TRUE(state_.visuals.empty());
}

TEST_F(NativeUiVisualLowering, RegionTokensOfClassicLayoutsLower) {
    AuthoredUiVisual visual;
    visual.region = std::array<AuthoredRegionMetric, 4>{std::string("OUT_TOP"), 5.0f, std::string("-LAST_H"),
                                                        std::string("LAST_H")};
    ASSERT_TRUE(lower_ui_native_visual(0, visual, normal_, state_, context_));
    using Metric = std::pair<std::uint32_t, float>;
    EXPECT_EQ(state_.visuals.back().region,
              (std::array<Metric, 4>{Metric{kUiRegionMetricOutTop, 0.0f}, Metric{kUiRegionMetricNumber, 5.0f},
                                     Metric{kUiRegionMetricNumber, -82.0f}, Metric{kUiRegionMetricNumber, 82.0f}}));
}

TEST_F(NativeUiVisualLowering, RegionMetrics) {
    using Metric = std::pair<std::uint32_t, float>;
    using Outcome = std::variant<Metric, std::string>;
    const std::pair<AuthoredRegionMetric, Outcome> cases[] = {
        {12.5f, Metric{kUiRegionMetricNumber, 12.5f}},
        {-0.0f, Metric{kUiRegionMetricNumber, -0.0f}},
        {std::string("LAST_H"), Metric{kUiRegionMetricNumber, 82.0f}},
        {std::string("-LAST_H"), Metric{kUiRegionMetricNumber, -82.0f}},
        {std::string("OUT_TOP"), Metric{kUiRegionMetricOutTop, 0.0f}},
        {std::numeric_limits<float>::quiet_NaN(), "non-finite UIRegion metric"},
        {-std::numeric_limits<float>::infinity(), "non-finite UIRegion metric"},
        {std::string("last_h"), "unknown UIRegion metric token \"last_h\""},
        {std::string("LAST_W"), "unknown UIRegion metric token \"LAST_W\""},
        {std::string("OUT_LEFT"), "unsupported UIRegion metric token \"OUT_LEFT\""},
        {std::string("OUT_RIGHT"), "unsupported UIRegion metric token \"OUT_RIGHT\""},
        {std::string("OUT_BOTTOM"), "unsupported UIRegion metric token \"OUT_BOTTOM\""},
        {std::string("a\"b"), "unknown UIRegion metric token \"a\\\"b\""},
    };
    for (const auto& [metric, expected] : cases) {
        const auto lowered = lower_ui_region_metric(metric, context_);
        const Outcome outcome = lowered ? Outcome(*lowered) : Outcome(lowered.error().text);
        if (const auto* message = std::get_if<std::string>(&expected))
            EXPECT_EQ(outcome, Outcome("ui/layout/zoo.xml: " + *message));
        else
            EXPECT_EQ(outcome, expected);
    }
}

TEST_F(NativeUiVisualLowering, NoLoadImagesHaveNoIdAndNeverFail) {
    AuthoredUiVisual visual;
    visual.image = "ART/Skip.tga";
    ASSERT_TRUE(lower_ui_native_visual(0, visual, normal_, state_, context_));
    EXPECT_EQ(state_.visuals.back().image, StableId{});
    EXPECT_TRUE(state_.cursor_and_hit_test_image_ids.empty());
    EXPECT_TRUE(state_.referenced_asset_ids.empty());

    AuthoredUiVisual font_without_image;
    font_without_image.bitmap_font = AuthoredBitmapFont{};
    ASSERT_TRUE(lower_ui_native_visual(0, font_without_image, normal_, state_, context_));
    EXPECT_EQ(state_.visuals.back().has_text_tint, 0);
}

}  // namespace
