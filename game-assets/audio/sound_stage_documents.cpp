#include "game-assets/audio/sound_stage_documents.hpp"

#include <string>

#include "game-assets/audio/audio_document_attributes.hpp"

namespace kelvane_game_assets::audio {

namespace {

using source_document::OrderedSourceElement;

// The first "data" element in pre-order among the stage element and its descendants.
const OrderedSourceElement* find_stage_data(const OrderedSourceElement& stage) {
    if (stage.name.view() == "data")
        return &stage;
    SourceElementPreorder elements(stage.children);
    while (const OrderedSourceElement* element = elements.next())
        if (element->name.view() == "data")
            return element;
    return nullptr;
}

tl::expected<void, AudioDocumentError> read_stage_data(const OrderedSourceElement& data, AudioSoundStage& stage) {
    const auto indoor = read_audio_bool_attribute(data, "useIndoorOcclusion");
    if (!indoor)
        return tl::unexpected(indoor.error());
    const auto keep_ambient = read_audio_bool_attribute(data, "dontChangeAmbientSounds");
    if (!keep_ambient)
        return tl::unexpected(keep_ambient.error());
    stage.flags = static_cast<std::uint8_t>((*indoor ? kSoundStageUseIndoorOcclusion : 0) |
                                            (*keep_ambient ? kSoundStageKeepAmbientSounds : 0));
    stage.room_type = std::string(find_source_attribute_ignore_case(data, "roomType").value_or(""));
    stage.sound_filter_layer = std::string(find_source_attribute_ignore_case(data, "soundFilterLayer").value_or(""));
    const std::pair<std::string_view, float AudioSoundStage::*> levels[] = {
        {"roomEffectLevel", &AudioSoundStage::room_effect_level},
        {"globalOcclusionLevel", &AudioSoundStage::global_occlusion_level},
        {"globalExclusionLevel", &AudioSoundStage::global_exclusion_level},
        {"globalObstructionLevel", &AudioSoundStage::global_obstruction_level},
    };
    for (const auto& [name, field] : levels) {
        const auto level = read_audio_f32_attribute(data, name);
        if (!level)
            return tl::unexpected(level.error());
        stage.*field = level->value_or(0.0f);
    }
    if (const auto ambient = find_source_attribute_ignore_case(data, "ambientSound"))
        stage.ambient_sound = audio_cue_id(*ambient);
    return {};
}

void append_cue_if_named(const OrderedSourceElement& element, std::vector<StableId>& sounds) {
    if (element.name.view() != "snd")
        return;
    if (const auto name = find_source_attribute_ignore_case(element, "name"))
        sounds.push_back(audio_cue_id(*name));
}

}  // namespace

SoundStageCursor::SoundStageCursor(const source_document::OrderedSourceDocument& document,
                                   const OrderedSourceElement& root)
    : document_(document), next_(root.child_elements().begin()), end_(root.child_elements().end()) {}

tl::expected<std::optional<AudioSoundStage>, AudioDocumentError> SoundStageCursor::next_sound_stage() {
    for (; next_ != end_; ++next_) {
        const OrderedSourceElement& element = *next_;
        if (element.name.view() != "SoundStage")
            continue;
        ++next_;
        const auto name = read_required_source_attribute(document_, element, "name");
        if (!name)
            return tl::unexpected(name.error());
        AudioSoundStage stage;
        stage.name = std::string(*name);
        if (const OrderedSourceElement* data = find_stage_data(element))
            if (auto read = read_stage_data(*data, stage); !read)
                return tl::unexpected(std::move(read.error()));
        stage.id = audio_stage_id(*name);
        stage.sounds.reserve(4);
        append_cue_if_named(element, stage.sounds);
        SourceElementPreorder elements(element.children);
        while (const OrderedSourceElement* child = elements.next())
            append_cue_if_named(*child, stage.sounds);
        return stage;
    }
    return std::nullopt;
}

AmbientSetEntryCursor::AmbientSetEntryCursor(const OrderedSourceElement& root) : elements_(root.children) {}

std::optional<AmbientSetEntry> AmbientSetEntryCursor::next_ambient_set_entry() {
    while (const OrderedSourceElement* element = elements_.next()) {
        if (element->name.view() != "snd")
            continue;
        if (const auto name = find_source_attribute_ignore_case(*element, "name"))
            return AmbientSetEntry{audio_cue_id(*name), 1.0f, static_cast<std::uint8_t>(AudioCueCategory::Ambience)};
    }
    return std::nullopt;
}

}  // namespace kelvane_game_assets::audio
