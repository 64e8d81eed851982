// Camera, first-person, column height, fence cost and transaction cost readers with their fixed messages.
#include "game-assets/world_definitions/lower/definition_numeric_attribute_readers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;
using source_document::SourceAttribute;
using source_document::SourceDocumentKind;

constexpr float kDefault = -99.0F;

class NumericReaders : public ::testing::Test {
protected:
    NumericReaders() {
        document.path = "World\\Cameras\\OverheadCam.xml";
        document.root.name = "camera";
        document.root.span = {5, 500};
    }

    OrderedSourceElement component(std::vector<SourceAttribute> attributes) const {
        OrderedSourceElement element;
        element.name = "component";
        element.attributes = std::move(attributes);
        element.span = {50, 60};
        return element;
    }

    // The error blaming the document's root, as every reader here is called.
    WorldDefinitionLoweringError error(std::string message) const {
        return {"world/cameras/overheadcam.xml", std::move(message), {5, 500}};
    }

    OrderedSourceDocument document{"", {}, SourceDocumentKind::Xml};
};

TEST_F(NumericReaders, OptionalCameraNumberRemovesEveryTrailingFAndNeedsFinite) {
    const std::pair<std::string_view, float> accepted[] = {
        {"2.5ff", 2.5F}, {"2.5 ff", 2.5F}, {"2.5f ", 2.5F}, {" -3 ", -3.0F}, {"1,5", 1.5F}};
    for (const auto& [text, value] : accepted) {
        const OrderedSourceElement element = component({{"minPitch", text}});
        EXPECT_EQ(read_optional_camera_f32(document, document.root, &element, "minPitch", kDefault), value) << text;
    }
    for (const std::string_view text : {"nan", "1e40", "-infinity", "fff", "", "x"}) {
        const OrderedSourceElement element = component({{"min_pitch", text}});
        EXPECT_EQ(read_optional_camera_f32(document, document.root, &element, "minPitch", kDefault),
                  tl::unexpected(error("camera has invalid numeric minPitch")))
            << text;
    }
    const OrderedSourceElement other = component({{"maxPitch", "x"}});
    EXPECT_EQ(read_optional_camera_f32(document, document.root, &other, "minPitch", kDefault), kDefault);
    EXPECT_EQ(read_optional_camera_f32(document, document.root, nullptr, "minPitch", kDefault), kDefault);
}

TEST_F(NumericReaders, RequiredReadersFailWithTheirOwnMissingMessages) {
    EXPECT_EQ(read_required_overhead_camera_f32(document, document.root, component({{"near", "1e40"}}), "near"),
              std::numeric_limits<float>::infinity());
    EXPECT_TRUE(
        std::isnan(*read_required_overhead_camera_f32(document, document.root, component({{"NEAR", "nan"}}), "near")));
    EXPECT_EQ(read_required_overhead_camera_f32(document, document.root, component({{"moveSpeed", "4f"}}), "moveSpeed"),
              4.0F);
    for (const auto& attributes : {std::vector<SourceAttribute>{}, std::vector<SourceAttribute>{{"near", "x"}}})
        EXPECT_EQ(read_required_overhead_camera_f32(document, document.root, component(attributes), "near"),
                  tl::unexpected(error("overhead camera is missing numeric near")));

    EXPECT_EQ(read_required_first_person_f32(document, document.root, component({{"minZoom", "0.5F"}}), "minZoom"),
              0.5F);
    for (const auto& attributes : {std::vector<SourceAttribute>{}, std::vector<SourceAttribute>{{"minZoom", "1e40"}},
                                   std::vector<SourceAttribute>{{"minZoom", "abc"}}})
        EXPECT_EQ(read_required_first_person_f32(document, document.root, component(attributes), "minZoom"),
                  tl::unexpected(error("first-person input is missing numeric minZoom")));
}

TEST_F(NumericReaders, ColumnHeightMustBePositiveAndFinite) {
    EXPECT_EQ(read_column_piece_height(document, document.root, component({{"Height", "0.001"}})), 0.001F);
    EXPECT_EQ(read_column_piece_height(document, document.root, component({{"HEIGHT", "1e-45"}})),
              std::numeric_limits<float>::denorm_min());
    for (const std::string_view text : {"0", "-1", "abc", "nan", "infinity", "-0"})
        EXPECT_EQ(read_column_piece_height(document, document.root, component({{"height", text}})),
                  tl::unexpected(error("column piece height must be positive")))
            << text;
    EXPECT_EQ(read_column_piece_height(document, document.root, component({})),
              tl::unexpected(error("column piece height must be positive")));
}

TEST_F(NumericReaders, FenceCostIsStoredInCents) {
    const std::pair<std::string_view, std::int32_t> accepted[] = {
        {"12.345", 1235}, {"-0.005", -1}, {"12,5", 1250}, {" 3f ", 300}};
    for (const auto& [text, cents] : accepted)
        EXPECT_EQ(parse_fence_cost_cents(document, document.root, text), cents) << text;
    EXPECT_EQ(parse_fence_cost_cents(document, document.root, "21474836.48"),
              tl::unexpected(error("money value exceeds stored cents")));
    EXPECT_EQ(parse_fence_cost_cents(document, document.root, "nan"),
              tl::unexpected(error("money value exceeds stored cents")));
    EXPECT_EQ(parse_fence_cost_cents(document, document.root, "ten"),
              tl::unexpected(error("invalid authored fence cost")));
}

TEST_F(NumericReaders, TransactionCostChoicesAreFiniteNumbersInOrder) {
    EXPECT_EQ(parse_transaction_cost_choices(document, document.root, "  0.5 \t1,5  2f "),
              (std::vector<float>{0.5F, 1.5F, 2.0F}));
    EXPECT_EQ(parse_transaction_cost_choices(document, document.root,
                                             "1\xC2\xA0"
                                             "2"),
              (std::vector<float>{1.0F, 2.0F}));
    EXPECT_EQ(parse_transaction_cost_choices(document, document.root, " \n "), std::vector<float>{});
    for (const std::string_view text : {"0.5 x", "1 nan", "infinity"})
        EXPECT_EQ(parse_transaction_cost_choices(document, document.root, text),
                  tl::unexpected(error("invalid transaction costChoice")))
            << text;
}

TEST(SourceTrueWordTest, OnlyTrueUpperTrueAndOne) {
    for (const std::string_view yes : {" true ", "TRUE", "1", "\ttrue\n"})
        EXPECT_TRUE(is_source_true_word(yes)) << yes;
    for (const std::string_view no : {"True", "yes", "on", "0", "", "true1"})
        EXPECT_FALSE(is_source_true_word(no)) << no;
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
