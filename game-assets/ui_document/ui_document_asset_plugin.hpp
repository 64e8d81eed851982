// The user-interface document asset plugin: registers the document asset type and its loader.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::ui_document {

class UiDocumentAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::ui_document
