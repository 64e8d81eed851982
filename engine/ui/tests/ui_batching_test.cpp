// Turning quads into draw batches without a GPU: batches per camera in stacking order, merged only when texture and
// clip agree, and clips turned into whole-pixel scissor rectangles inside the camera's area.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/ui/ui_render_pass.hpp"

namespace engine {
namespace {

UiQuad quad(Entity camera, UiTextureRef texture = {}, std::optional<Rect> clip = std::nullopt) {
    UiQuad q;
    q.camera = camera;
    q.texture = texture;
    q.clip = clip;
    return q;
}

TEST(UiBatchingTest, QuadsBatchPerCameraWhileTextureAndClipAgree) {
    const Entity a{1, 0};
    const Entity b{2, 0};
    const UiTextureRef page{UiTextureRef::Kind::AtlasPage, {}, 0};
    const Rect clip{{0, 0}, {10, 10}};
    const std::vector<UiQuad> quads = {quad(a), quad(a), quad(b), quad(a, page), quad(a, page), quad(a, page, clip),
                                       quad(a)};
    std::vector<UiVertex> vertices;
    std::unordered_map<Entity, std::vector<UiBatch>> batches;
    build_ui_batches(quads, vertices, batches);

    EXPECT_EQ(vertices.size(), quads.size() * 6);
    ASSERT_EQ(batches.at(a).size(), 4u);
    const std::uint32_t counts[] = {12, 12, 6, 6};
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(batches.at(a)[i].vertex_count, counts[i]);
        EXPECT_EQ(batches.at(a)[i].first_vertex, next);  // one camera's vertices are contiguous
        next += counts[i];
    }
    ASSERT_EQ(batches.at(b).size(), 1u);
    EXPECT_EQ(batches.at(b)[0].first_vertex, next);
}

TEST(UiBatchingTest, ClipsBecomeWholePixelScissorsInsideTheArea) {
    const VkRect2D area{{100, 50}, {200, 100}};
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::optional<Rect> clip;
        std::optional<VkRect2D> scissor;
    };
    const Case cases[] = {
        {std::nullopt, area},
        {Rect{{10.4f, 20.6f}, {30.2f, 40.0f}}, VkRect2D{{110, 70}, {21, 20}}},
        {Rect{{-inf, 0.0f}, {inf, 10.0f}}, VkRect2D{{100, 50}, {200, 10}}},
        {Rect{{150.0f, 0.0f}, {400.0f, 500.0f}}, VkRect2D{{250, 50}, {50, 100}}},
        {Rect{{0.0f, 0.0f}, {0.0f, 0.0f}}, std::nullopt},
        {Rect{{300.0f, 0.0f}, {400.0f, 10.0f}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = ui_scissor(c.clip, area);
        ASSERT_EQ(got.has_value(), c.scissor.has_value());
        if (!got)
            continue;
        EXPECT_EQ(got->offset.x, c.scissor->offset.x);
        EXPECT_EQ(got->offset.y, c.scissor->offset.y);
        EXPECT_EQ(got->extent.width, c.scissor->extent.width);
        EXPECT_EQ(got->extent.height, c.scissor->extent.height);
    }
}

}  // namespace
}  // namespace engine
