#include "game-assets/audio/sound_cue_documents.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"
#include "game-assets/audio/audio_document_attributes.hpp"

namespace kelvane_game_assets::audio {

namespace {

using source_document::OrderedSourceElement;
using source_document::OrderedSourceNode;

constexpr std::string_view kSourceTarget = "kelvane_game_assets::audio::source";

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kKnownClipMisspellings = {{
    {"entities/units/animals/shared/sound/generic_fo3otstep_dirt4.wav",
     "entities/units/animals/shared/sound/generic_footstep_dirt4.wav"},
    {"entities/units/animals/ternarctic/sound/ternarctic_adult_f_call.wav",
     "entities/units/animals/ternarctic/sound/ternartic_adult_f_call.wav"},
    {"sounds/b_tq_loop.wav", "sounds/b_tq_lop.wav"},
    {"entities/units/animals/thylacine/sound/thylacinel_adult_play_roar.wav",
     "entities/units/animals/thylacine/sound/thylacine_adult_play_roar.wav"},
    {"entities/units/animals/thylacine/sound/thylacinel_young_play_roar.wav",
     "entities/units/animals/thylacine/sound/thylacine_young_play_roar.wav"},
}};

// The attributes of a factory that its variants inherit, as `read_resolved_variant` reads them.
constexpr std::array<std::string_view, 15> kInheritedAttributes = {
    "volume",     "pitch",   "delay",     "minpitch",  "maxpitch", "looping",  "streamed", "streaming",
    "randvolume", "randpan", "minvolume", "maxvolume", "mindelay", "maxdelay", "layer"};

source_document::OrderedSourceElement inherited_attributes(const OrderedSourceElement& factory) {
    source_document::OrderedSourceElement inherited;
    inherited.name = factory.name;
    inherited.span = factory.span;
    for (const std::string_view name : kInheritedAttributes)
        for (const auto& attribute : factory.attributes)
            if (kelvane_fpk::archive::equals_ignore_ascii_case(attribute.name.view(), name)) {
                inherited.attributes.push_back(attribute);
                break;
            }
    return inherited;
}

std::string trimmed_lower(std::string_view text) {
    std::string out(kelvane_fpk::text::trim_white_space(text));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// (smaller, larger); a NaN end takes the other end's value.
AudioRange ordered_range(float minimum, float maximum) {
    if (std::isnan(minimum))
        minimum = maximum;
    if (std::isnan(maximum))
        maximum = minimum;
    return {std::min(minimum, maximum), std::max(minimum, maximum)};
}

// Reads the next attribute of the table or returns its error from the enclosing function.
#define KELVANE_READ_OR_RETURN(target, expression)               \
    auto target##_read = (expression);                           \
    if (!target##_read)                                          \
        return tl::unexpected(std::move(target##_read.error())); \
    auto target = *target##_read

tl::expected<AudioCueVariant, AudioDocumentError> read_resolved_variant(const OrderedSourceElement& variant,
                                                                        const OrderedSourceElement& factory,
                                                                        AudioCueVariant resolved) {
    KELVANE_READ_OR_RETURN(volume, read_inherited_audio_f32_attribute(variant, factory, "volume"));
    KELVANE_READ_OR_RETURN(pitch, read_inherited_audio_f32_attribute(variant, factory, "pitch"));
    KELVANE_READ_OR_RETURN(delay, read_inherited_audio_f32_attribute(variant, factory, "delay"));
    KELVANE_READ_OR_RETURN(minimum_pitch, read_inherited_audio_f32_attribute(variant, factory, "minpitch"));
    KELVANE_READ_OR_RETURN(maximum_pitch, read_inherited_audio_f32_attribute(variant, factory, "maxpitch"));
    KELVANE_READ_OR_RETURN(looping, read_inherited_audio_bool_attribute(variant, factory, "looping"));
    KELVANE_READ_OR_RETURN(streamed, read_inherited_audio_bool_attribute(variant, factory, "streamed"));
    if (!streamed) {
        KELVANE_READ_OR_RETURN(streaming, read_inherited_audio_bool_attribute(variant, factory, "streaming"));
        streamed = streaming;
    }
    KELVANE_READ_OR_RETURN(random_volume, read_inherited_audio_bool_attribute(variant, factory, "randvolume"));
    KELVANE_READ_OR_RETURN(random_pan, read_inherited_audio_bool_attribute(variant, factory, "randpan"));
    KELVANE_READ_OR_RETURN(keep_handle, read_audio_bool_attribute(variant, "alwaysKeepSoundHandle"));
    KELVANE_READ_OR_RETURN(minimum_distance, read_audio_f32_attribute(variant, "mindist"));
    KELVANE_READ_OR_RETURN(maximum_distance, read_audio_f32_attribute(variant, "maxdist"));
    KELVANE_READ_OR_RETURN(weight, read_audio_f32_attribute(variant, "weight"));
    const float volume_value = volume.value_or(1.0f);
    KELVANE_READ_OR_RETURN(minimum_volume, read_inherited_audio_f32_attribute(variant, factory, "minvolume"));
    KELVANE_READ_OR_RETURN(maximum_volume, read_inherited_audio_f32_attribute(variant, factory, "maxvolume"));
    const float delay_value = delay.value_or(0.0f);
    KELVANE_READ_OR_RETURN(minimum_delay, read_inherited_audio_f32_attribute(variant, factory, "mindelay"));
    KELVANE_READ_OR_RETURN(maximum_delay, read_inherited_audio_f32_attribute(variant, factory, "maxdelay"));
    KELVANE_READ_OR_RETURN(soften_gain, read_audio_f32_attribute(variant, "softenGain"));

    std::optional<std::string_view> layer = find_source_attribute_ignore_case(variant, "layer");
    if (!layer)
        layer = find_source_attribute_ignore_case(factory, "layer");

    const float pitch_value = pitch.value_or(1.0f);
    const float pitch_min = minimum_pitch.value_or(pitch_value);
    const float pitch_max = maximum_pitch.value_or(pitch_value);
    resolved.layer = std::string(layer.value_or(""));
    resolved.volume = ordered_range(minimum_volume.value_or(volume_value), maximum_volume.value_or(volume_value));
    resolved.pitch = ordered_range(pitch_min, pitch_max);
    resolved.delay = ordered_range(minimum_delay.value_or(delay_value), maximum_delay.value_or(delay_value));
    if (minimum_distance || maximum_distance) {
        const float near = minimum_distance.value_or(maximum_distance.value_or(0.0f));
        const float far = maximum_distance.value_or(near);
        resolved.distance = ordered_range(near, far);
    }
    resolved.weight = weight.value_or(1.0f);
    resolved.soften_gain = soften_gain.value_or(1.0f);
    if (looping)
        resolved.flags |= kAudioVariantLooping;
    if (streamed)
        resolved.flags |= kAudioVariantStreamed;
    if (random_volume)
        resolved.flags |= kAudioVariantRandomVolume;
    if (!(pitch_min == pitch_max))
        resolved.flags |= kAudioVariantPitchVaries;
    if (random_pan)
        resolved.flags |= kAudioVariantRandomPan;
    if (keep_handle)
        resolved.flags |= kAudioVariantKeepSoundHandle;
    return resolved;
}

#undef KELVANE_READ_OR_RETURN

}  // namespace

SourceElementPreorder::SourceElementPreorder(std::span<const OrderedSourceNode> nodes) {
    stack_.emplace_back(nodes, 0);
}

const OrderedSourceElement* SourceElementPreorder::next() {
    while (!stack_.empty()) {
        auto& [nodes, position] = stack_.back();
        if (position == nodes.size()) {
            stack_.pop_back();
            continue;
        }
        const OrderedSourceNode& node = nodes[position++];
        if (const OrderedSourceElement* element = node.as_element()) {
            stack_.emplace_back(std::span<const OrderedSourceNode>(element->children), 0);
            return element;
        }
    }
    return nullptr;
}

AudioCueCursor::AudioCueCursor(AudioDocumentContext context, const OrderedSourceElement& root)
    : context_(context), elements_(root.children) {}

tl::expected<std::optional<AudioCueDefinition>, AudioDocumentError> AudioCueCursor::next_audio_cue() {
    while (const OrderedSourceElement* element = elements_.next()) {
        auto cue = read_sound_factory_cue(*element, context_);
        if (!cue || *cue)
            return cue;
    }
    return std::nullopt;
}

AudioCueVariantCursor::AudioCueVariantCursor(AudioDocumentContext context, const OrderedSourceElement& factory)
    : context_(context), factory_(factory), inherited_(inherited_attributes(factory)), elements_(factory.children) {}

tl::expected<std::optional<AudioCueVariant>, AudioDocumentError> AudioCueVariantCursor::next_audio_cue_variant() {
    const std::string_view factory_name = factory_.name.view();
    const bool ambient_factory = factory_name == "TQAmbient2DSndFactory" || factory_name == "TQAmbient3DSndFactory";
    while (const OrderedSourceElement* variant = elements_.next()) {
        if (variant->name.view() != "snd")
            continue;
        const auto name = read_required_source_attribute(context_.document, *variant, "name");
        if (!name)
            return tl::unexpected(name.error());
        const auto soundtag = read_audio_bool_attribute(*variant, "soundtag");
        if (!soundtag)
            return tl::unexpected(soundtag.error());

        AudioCueVariant resolved;
        if (*soundtag || ambient_factory) {
            resolved.target_name = std::string(*name);
            resolved.target = audio_cue_id(*name);
            resolved.flags = kAudioVariantCueReference;
        } else {
            auto clip = resolve_audio_clip_source(context_.source, context_.document.path, *name);
            if (!clip) {
                if (const auto corrected = correct_known_clip_path_misspelling(*name))
                    clip = resolve_audio_clip_source(context_.source, context_.document.path, *corrected);
            }
            if (!clip) {
                const auto* cue = factory_.attribute("name");
                engine::log::warn(kSourceTarget, "Audio clip is unavailable; skipping this variant",
                                  {{"document", context_.document.path},
                                   {"cue", cue ? cue->view() : std::string_view()},
                                   {"clip", *name}});
                continue;
            }
            resolved.target = kelvane_game_data::stable_id::stable_id_from_name(*clip);
            resolved.target_name = std::move(*clip);
        }
        auto read = read_resolved_variant(*variant, inherited_, std::move(resolved));
        if (!read)
            return tl::unexpected(std::move(read.error()));
        return std::move(*read);
    }
    return std::nullopt;
}

tl::expected<std::optional<AudioCueDefinition>, AudioDocumentError> read_sound_factory_cue(
    const OrderedSourceElement& element, AudioDocumentContext context) {
    if (!is_sound_factory_element(element))
        return std::nullopt;
    const auto name = read_required_source_attribute(context.document, element, "name");
    if (!name)
        return tl::unexpected(name.error());

    std::vector<AudioCueVariant> variants;
    variants.reserve(4);
    AudioCueVariantCursor cursor(context, element);
    for (;;) {
        auto variant = cursor.next_audio_cue_variant();
        if (!variant)
            return tl::unexpected(std::move(variant.error()));
        if (!*variant)
            break;
        variants.push_back(std::move(**variant));
    }
    if (variants.empty())
        return std::nullopt;

    AudioCueDefinition cue;
    cue.name = std::string(*name);
    cue.id = audio_cue_id(*name);
    cue.category = classify_audio_cue_category(context.document.path, element.name.view(), *name, variants);
    cue.variants = std::move(variants);
    return cue;
}

tl::expected<std::vector<AudioCueDefinition>, AudioDocumentError> collect_audio_cues(AudioDocumentContext context,
                                                                                     const OrderedSourceElement& root) {
    std::vector<AudioCueDefinition> cues;
    cues.reserve(4);
    AudioCueCursor cursor(context, root);
    for (;;) {
        auto cue = cursor.next_audio_cue();
        if (!cue)
            return tl::unexpected(std::move(cue.error()));
        if (!*cue)
            return cues;
        cues.push_back(std::move(**cue));
    }
}

std::optional<std::string> resolve_audio_clip_source(const asset_source::InstallationAssetSource& source,
                                                     std::string_view document_path, std::string_view reference) {
    std::string found;
    if (const auto archived = kelvane_fpk::archive::find_archive_source_with_extensions(
            source.archive_set(), document_path, reference, kelvane_fpk::archive::SOUND_SOURCE_EXTENSIONS))
        found = kelvane_fpk::text::to_utf8_lossy(archived->native());
    else if (auto loose = asset_source::find_loose_source_relative(source, document_path, reference))
        found = std::move(*loose);
    else
        return std::nullopt;
    std::replace(found.begin(), found.end(), '\\', '/');
    return found;
}

std::optional<std::string_view> correct_known_clip_path_misspelling(std::string_view reference) {
    for (const auto& [misspelled, stored] : kKnownClipMisspellings)
        if (kelvane_fpk::archive::equals_ignore_ascii_case(reference, misspelled))
            return stored;
    return std::nullopt;
}

AudioCueCategory classify_audio_cue_category(std::string_view document_path, std::string_view factory_name,
                                             std::string_view cue_name, std::span<const AudioCueVariant> variants) {
    const std::string path = normalize_audio_document_path(document_path);
    const std::string name = trimmed_lower(cue_name);
    const bool streamed = std::any_of(variants.begin(), variants.end(), [](const AudioCueVariant& variant) {
        return (variant.flags & kAudioVariantStreamed) != 0;
    });
    if (starts_with(path, "ui/") && !contains(name, "music") && !ends_with(name, "_loop"))
        return AudioCueCategory::Interface;
    if (contains(path, "/guest_") || ends_with(path, "/mc.xml") || contains(name, "narrat"))
        return AudioCueCategory::Voice;
    if (factory_name == "TQ3DSndFactory" && !streamed)
        return AudioCueCategory::Effect;
    if (contains(name, "music") || contains(name, "theme"))
        return AudioCueCategory::Music;
    if (starts_with(factory_name, "TQAmbient") || starts_with(name, "ambient") || starts_with(name, "a_") ||
        ends_with(name, "_loop"))
        return AudioCueCategory::Ambience;
    if (streamed)
        return AudioCueCategory::Ambience;
    return AudioCueCategory::Effect;
}

}  // namespace kelvane_game_assets::audio
