// One classic sound document as an asset: its cues with their weighted variants, sound stages, ambient sets,
// allowed-ambient lists, ambient-biome entries, the manager sections it supplies, and the table from clip ids to
// clip paths through which playback starts clip loads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/source_document/source_document.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::audio {

using kelvane_game_data::stable_id::StableId;

enum class AudioCueCategory : std::uint8_t { Interface = 0, Effect = 1, Voice = 2, Ambience = 3, Music = 4 };

// Flag bits of `AudioCueVariant::flags`.
inline constexpr std::uint16_t kAudioVariantLooping = 1;
inline constexpr std::uint16_t kAudioVariantStreamed = 2;
inline constexpr std::uint16_t kAudioVariantRandomVolume = 4;
inline constexpr std::uint16_t kAudioVariantPitchVaries = 8;
inline constexpr std::uint16_t kAudioVariantRandomPan = 16;
inline constexpr std::uint16_t kAudioVariantKeepSoundHandle = 32;
inline constexpr std::uint16_t kAudioVariantCueReference = 64;

// (minimum, maximum).
using AudioRange = std::array<float, 2>;

// One `snd` element: a clip in the archives or a reference to another cue.
struct AudioCueVariant {
    // A clip's resolved archive path with "/" separators, or the referenced cue's name as written.
    std::string target_name;
    std::string layer;
    // A clip: `stable_id_from_name` of `target_name`; a cue reference: `audio_cue_id` of the name.
    StableId target;
    AudioRange volume{};
    AudioRange pitch{};
    AudioRange delay{};
    std::optional<AudioRange> distance;
    float weight = 1.0f;
    float soften_gain = 1.0f;
    std::uint16_t flags = 0;

    bool is_cue_reference() const { return (flags & kAudioVariantCueReference) != 0; }
};

struct AudioCueDefinition {
    // As written on the factory element.
    std::string name;
    // Never empty.
    std::vector<AudioCueVariant> variants;
    StableId id;
    AudioCueCategory category = AudioCueCategory::Effect;
};

// Flag bits of `AudioSoundStage::flags`.
inline constexpr std::uint8_t kSoundStageUseIndoorOcclusion = 1;
inline constexpr std::uint8_t kSoundStageKeepAmbientSounds = 2;

// One named acoustic environment ("SoundStage").
struct AudioSoundStage {
    std::string name;
    std::string room_type;
    std::string sound_filter_layer;
    // Cue ids of the stage's sounds, in document order.
    std::vector<StableId> sounds;
    StableId id;
    float room_effect_level = 0.0f;
    float global_occlusion_level = 0.0f;
    float global_exclusion_level = 0.0f;
    float global_obstruction_level = 0.0f;
    std::optional<StableId> ambient_sound;
    std::uint8_t flags = 0;
};

struct AmbientSetEntry {
    StableId cue;
    float weight = 1.0f;
    // Always Ambience.
    std::uint8_t category = static_cast<std::uint8_t>(AudioCueCategory::Ambience);
};

// The cues an ambient soundscape is drawn from (root "ambient").
struct AudioAmbientSet {
    // From the document's file name.
    std::string name;
    StableId id;
    std::optional<StableId> loop_cue;
    std::vector<AmbientSetEntry> entries;
};

// Roots "ambientallowed" and "ambientsallowed".
struct AudioAllowedAmbients {
    // The document's folder name.
    std::string name;
    StableId id;
    std::vector<StableId> entries;
};

// One "b" element of an "ambientbiomes" document.
struct AudioAmbientBiome {
    std::string name;
    // `stable_id_from_name` of the name.
    StableId id;
    // With "/" separators.
    std::string directory;
};

// The world-sound section (root "FAWorldSndMgr"): the stages of small and medium water areas and the numbers of
// the water sounds.
struct AudioWorldSoundSection {
    struct WaterAreaStages {
        std::optional<StableId> small;
        std::optional<StableId> medium;
    };
    WaterAreaStages natural;
    WaterAreaStages tanks;
    std::optional<float> max_area_small_water_size;
    std::optional<float> max_area_medium_water_size;
    std::optional<float> environment_transition_seconds;
    std::optional<float> max_distance_to_hear_lapping_water;
    std::optional<float> lapping_sound_interpolation_scalar;
    std::optional<float> smallest_water_area_for_lapping;
};

struct AudioAsset {
    std::vector<AudioCueDefinition> cues;
    std::vector<AudioSoundStage> stages;
    std::vector<AudioAmbientBiome> ambient_biomes;
    std::vector<AudioAmbientSet> ambient_sets;
    std::vector<AudioAllowedAmbients> allowed_ambients;
    std::optional<AudioWorldSoundSection> world_sound;
    // The crowd-trigger, sound-manager and ambient-manager sections, kept as authored for the audio playback.
    std::optional<source_document::OrderedSourceElement> crowd_section;
    std::optional<source_document::OrderedSourceElement> sound_manager_section;
    std::optional<source_document::OrderedSourceElement> ambient_manager_section;
    // (clip id, clip path), sorted by id, ids unique.
    std::vector<std::pair<StableId, std::string>> clip_paths;
};

// A failure while reading a sound document; it fails the whole document.
struct AudioDocumentError {
    std::string message;
    // The blamed element's span, when one is known.
    std::optional<source_document::OrderedSourceDocumentSpan> span;
    std::string_view source_kind = "audio-document";

    friend bool operator==(const AudioDocumentError&, const AudioDocumentError&) = default;
};

}  // namespace kelvane_game_assets::audio
