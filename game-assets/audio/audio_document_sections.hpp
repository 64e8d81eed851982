// The section readers of sound documents besides cues: stage lists, ambient sets, allowed-ambient lists,
// ambient-biome entries and the world-sound settings.
#pragma once

#include <vector>

#include <tl/expected.hpp>

#include "game-assets/audio/audio_asset_types.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::audio {

// Every stage of a "TQSoundStageMgr" document, or the first error.
tl::expected<std::vector<AudioSoundStage>, AudioDocumentError> collect_sound_stages(
    const source_document::OrderedSourceDocument& document);

// The ambient set of an "ambient" document: named after the document's file name without its trailing ".xml"
// and "_default" parts, with its optional loop cue and its entries.
AudioAmbientSet read_ambient_set(const source_document::OrderedSourceDocument& document);

// The allowed-ambient list of an "ambientallowed" or "ambientsallowed" document, named after the document's folder.
AudioAllowedAmbients read_allowed_ambients(const source_document::OrderedSourceDocument& document);

// One entry per "b" child of an "ambientbiomes" document; "name" and "dir" are required.
tl::expected<std::vector<AudioAmbientBiome>, AudioDocumentError> read_ambient_biomes(
    const source_document::OrderedSourceDocument& document);

// The water-area stages and water-sound numbers of a "FAWorldSndMgr" document.
tl::expected<AudioWorldSoundSection, AudioDocumentError> read_world_sound_section(
    const source_document::OrderedSourceDocument& document);

}  // namespace kelvane_game_assets::audio
