// The engine plugin whose build step registers audio playback.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_audio::audio {

class AudioPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_audio::audio
