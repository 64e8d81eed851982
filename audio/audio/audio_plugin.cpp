#include "audio/audio/audio_plugin.hpp"

namespace kelvane_audio::audio {

void AudioPlugin::build(engine::App&) {}

}  // namespace kelvane_audio::audio
