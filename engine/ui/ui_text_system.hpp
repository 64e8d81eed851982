// The text steps of the UI: shaping a node's spans when its text, text layout or scale changes (before layout,
// which measures the shaped text), and breaking and aligning the lines in the node's content box and placing the
// glyphs in the atlas when the content width, the shaping, the box's place within a target pixel or the atlas
// generation changes (after layout). A full atlas is reset at most once a frame, after which every node places its
// glyphs again, those with the fewest first; glyphs that still do not fit are not drawn (one warning a frame).
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/text/font_collection.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/ui/computed_node.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_target.hpp"
#include "engine/ui/ui_text.hpp"
#include "engine/ui/ui_transform.hpp"

namespace engine {

using TextShapeNodes = Query<Entity, Ref<Text>, Opt<Ref<TextLayout>>, Ref<ComputedUiRenderTargetInfo>,
                             Opt<Mut<TextMeasureCache>>, With<Node>>;

// Nodes that lost their Text lose the shaped text and laid-out glyphs with it.
void shape_text_nodes(TextShapeNodes nodes, Query<Entity, With<TextMeasureCache>, Without<Text>> orphans,
                      ResMut<FontCollection> fonts, Commands commands);

using TextGlyphNodes = Query<Entity, const ComputedNode&, Ref<TextMeasureCache>, Opt<const TextLayout&>,
                             Opt<const UiGlobalTransform&>, Opt<Mut<TextLayoutInfo>>, With<Text>>;

void layout_text_glyphs(TextGlyphNodes nodes, Res<FontCollection> fonts, ResMut<GlyphAtlas> atlas, Commands commands);

}  // namespace engine
