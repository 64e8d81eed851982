// Cues of classic sound documents: every sound factory element below the root becomes a cue whose `snd`
// descendants are its variants, each a clip resolved in the installation or a reference to another cue. Variants
// whose clip cannot be found are dropped with a warning; a cue left without variants disappears.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/audio/audio_asset_types.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::audio {

// What the cue readers need besides the elements: the document (its path names it in messages and is the base of
// clip references) and the installation source the clips are resolved in.
struct AudioDocumentContext {
    const source_document::OrderedSourceDocument& document;
    const asset_source::InstallationAssetSource& source;
};

// Walks elements below a list of nodes in document pre-order (each element, then its descendants).
class SourceElementPreorder {
public:
    explicit SourceElementPreorder(std::span<const source_document::OrderedSourceNode> nodes);
    // The next element, or nullptr at the end.
    const source_document::OrderedSourceElement* next();

private:
    std::vector<std::pair<std::span<const source_document::OrderedSourceNode>, std::size_t>> stack_;
};

// The cues below the root (the root excluded), in document pre-order. The caller stops at the first error.
class AudioCueCursor {
public:
    AudioCueCursor(AudioDocumentContext context, const source_document::OrderedSourceElement& root);
    // The next cue, the end (none), or the error that fails the document.
    tl::expected<std::optional<AudioCueDefinition>, AudioDocumentError> next_audio_cue();

private:
    AudioDocumentContext context_;
    SourceElementPreorder elements_;
};

// The usable variants of one factory: every `snd` below it in pre-order, unresolvable clips skipped.
class AudioCueVariantCursor {
public:
    AudioCueVariantCursor(AudioDocumentContext context, const source_document::OrderedSourceElement& factory);
    tl::expected<std::optional<AudioCueVariant>, AudioDocumentError> next_audio_cue_variant();

private:
    AudioDocumentContext context_;
    const source_document::OrderedSourceElement& factory_;
    // The factory with only the attributes its variants inherit (the first of each name, any case), read once
    // rather than searched among all of the factory's attributes for every variant.
    source_document::OrderedSourceElement inherited_;
    SourceElementPreorder elements_;
};

// One element: none when it is not a sound factory or has no usable variant.
tl::expected<std::optional<AudioCueDefinition>, AudioDocumentError> read_sound_factory_cue(
    const source_document::OrderedSourceElement& element, AudioDocumentContext context);

// Every cue of the root, or the first error.
tl::expected<std::vector<AudioCueDefinition>, AudioDocumentError> collect_audio_cues(
    AudioDocumentContext context, const source_document::OrderedSourceElement& root);

// A clip reference of a document as the path of an existing clip (archive entry with the sound extensions, else
// a regular loose file), with "/" separators; none when neither exists.
std::optional<std::string> resolve_audio_clip_source(const asset_source::InstallationAssetSource& source,
                                                     std::string_view document_path, std::string_view reference);

// The stored form of five clip paths that the classic data misspells, compared ignoring ASCII case.
std::optional<std::string_view> correct_known_clip_path_misspelling(std::string_view reference);

// The mixing category of a cue, from its document's path, its factory, its name and its variants.
AudioCueCategory classify_audio_cue_category(std::string_view document_path, std::string_view factory_name,
                                             std::string_view cue_name, std::span<const AudioCueVariant> variants);

}  // namespace kelvane_game_assets::audio
