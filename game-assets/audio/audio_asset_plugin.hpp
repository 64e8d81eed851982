// Sound documents: the audio asset type and its loader, and the index of every sound document with the two
// systems that keep it in step with the archives and the loaded documents.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_game_assets::audio {

class AudioAssetPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_game_assets::audio
