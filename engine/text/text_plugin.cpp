#include "engine/text/text_plugin.hpp"

#include "engine/text/glyph_atlas.hpp"

namespace engine {

void TextPlugin::build(App& app) {
    if (!app.world().contains_resource<FontCollection>())
        app.insert_resource(FontCollection(options_));
    app.init_resource<GlyphAtlas>();
}

}  // namespace engine
