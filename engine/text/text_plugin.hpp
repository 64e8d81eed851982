// Text for an application: the font collection and the glyph atlas as main-world resources.
#pragma once

#include "engine/app/app.hpp"
#include "engine/text/font_collection.hpp"

namespace engine {

// Inserts FontCollection (with the embedded "Comic Neue" face) and GlyphAtlas unless present.
class TextPlugin final : public Plugin {
public:
    TextPlugin() = default;
    explicit TextPlugin(FontCollectionOptions options) : options_(options) {}
    void build(App& app) override;

private:
    FontCollectionOptions options_{};
};

}  // namespace engine
