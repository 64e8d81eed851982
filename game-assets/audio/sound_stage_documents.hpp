// Sound-stage documents (root "TQSoundStageMgr": named acoustic environments with their data element and cue list)
// and the entries of ambient-set documents (root "ambient": the cues a soundscape is drawn from).
#pragma once

#include <optional>
#include <span>

#include <tl/expected.hpp>

#include "game-assets/audio/audio_asset_types.hpp"
#include "game-assets/audio/sound_cue_documents.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::audio {

// The stages among the root's direct children; deeper "SoundStage" elements are not stages.
class SoundStageCursor {
public:
    SoundStageCursor(const source_document::OrderedSourceDocument& document,
                     const source_document::OrderedSourceElement& root);
    tl::expected<std::optional<AudioSoundStage>, AudioDocumentError> next_sound_stage();

private:
    const source_document::OrderedSourceDocument& document_;
    source_document::SourceChildElements::Iterator next_;
    source_document::SourceChildElements::Iterator end_;
};

// The named `snd` elements below the root, in pre-order; never fails.
class AmbientSetEntryCursor {
public:
    explicit AmbientSetEntryCursor(const source_document::OrderedSourceElement& root);
    std::optional<AmbientSetEntry> next_ambient_set_entry();

private:
    SourceElementPreorder elements_;
};

}  // namespace kelvane_game_assets::audio
