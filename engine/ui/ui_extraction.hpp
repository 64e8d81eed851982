// What the renderer draws of the UI: every visible node turned into quads in stacking order (background, border,
// image or nine slices, text shadow, glyphs, underlines), each with its camera, texture and clip, copied into the
// render world during extraction. The glyph atlas pages that changed are copied along.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/asset/asset_id.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_world.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_clipping.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_stack.hpp"
#include "engine/ui/ui_target.hpp"
#include "engine/ui/ui_text.hpp"
#include "engine/ui/ui_transform.hpp"

namespace engine {

// How the fragment stage colours a quad; the values are the shader's.
enum class UiQuadMode : std::uint32_t { Image = 0, Glyph = 1, Rect = 2, Border = 3 };

struct UiTextureRef {
    enum class Kind : std::uint8_t { White, Image, AtlasPage };
    Kind kind = Kind::White;
    AssetId<Image> image;
    std::uint32_t page = 0;
    friend bool operator==(const UiTextureRef&, const UiTextureRef&) = default;
};

struct UiQuad {
    // The main-world camera that draws it.
    Entity camera;
    // Viewport pixels: top-left, top-right, bottom-right, bottom-left.
    std::array<glm::vec2, 4> corners{};
    glm::vec2 uv_min{0.0f};
    glm::vec2 uv_max{1.0f};
    // Linear, straight alpha.
    glm::vec4 color{1.0f};
    // Rectangle modes: the quad's size, corner radii (top-left, top-right, bottom-right, bottom-left) and border
    // widths (left, top, right, bottom), in pixels of the quad's own space.
    glm::vec2 size{0.0f};
    glm::vec4 radius{0.0f};
    glm::vec4 border{0.0f};
    UiQuadMode mode = UiQuadMode::Rect;
    UiTextureRef texture;
    // Viewport pixels; none draws unclipped.
    std::optional<Rect> clip;
};

// A render-world resource, rebuilt by every extraction.
struct ExtractedUiQuads {
    std::vector<UiQuad> quads;
};

// A render-world resource: atlas pages whose pixels changed since they were last copied.
struct ExtractedGlyphPages {
    std::vector<std::pair<std::uint32_t, Image>> changed;
    std::vector<std::uint64_t> versions;
};

using UiDrawNodes =
    Query<const ComputedNode&, const UiGlobalTransform&, const ComputedUiTargetCamera&, Opt<const InheritedVisibility&>,
          Opt<const CalculatedClip&>, Opt<const BackgroundColor&>, Opt<const BorderColor&>, Opt<const BorderRadius&>,
          Opt<const ImageNode&>, Opt<const TextLayoutInfo&>, Opt<const Text&>, With<Node>>;

// Appends the quads of one node: what extraction does for each node in stacking order.
void append_node_quads(std::vector<UiQuad>& out, Entity camera, const ComputedNode& node,
                       const UiGlobalTransform& transform, std::optional<Rect> clip, const BackgroundColor* background,
                       const BorderColor* border_color, const BorderRadius* radius, const ImageNode* image,
                       const Assets<Image>* images, const TextLayoutInfo* text_info, const Text* text,
                       std::uint32_t atlas_page_size);

void extract_ui_quads(Extract<UiDrawNodes> nodes, Res<MainWorld> main, ResMut<ExtractedUiQuads> out,
                      ResMut<ExtractedGlyphPages> pages);

}  // namespace engine
