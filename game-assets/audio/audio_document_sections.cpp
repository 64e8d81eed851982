#include "game-assets/audio/audio_document_sections.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "game-assets/audio/audio_document_attributes.hpp"
#include "game-assets/audio/sound_stage_documents.hpp"

namespace kelvane_game_assets::audio {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

std::vector<std::string_view> path_components(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        if (end > begin)
            components.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return components;
}

void strip_repeated_suffix(std::string_view& text, std::string_view suffix) {
    while (text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix)
        text.remove_suffix(suffix.size());
}

const OrderedSourceElement* first_child_named(const OrderedSourceElement& element, std::string_view name) {
    for (const OrderedSourceElement& child : element.child_elements())
        if (child.name.view() == name)
            return &child;
    return nullptr;
}

std::optional<StableId> water_area_stage(const OrderedSourceElement& area, std::string_view size) {
    const OrderedSourceElement* child = first_child_named(area, size);
    if (!child)
        return std::nullopt;
    const auto stage = find_source_attribute_ignore_case(*child, "soundStageName");
    return stage ? std::optional<StableId>(audio_stage_id(*stage)) : std::nullopt;
}

}  // namespace

tl::expected<std::vector<AudioSoundStage>, AudioDocumentError> collect_sound_stages(
    const OrderedSourceDocument& document) {
    std::vector<AudioSoundStage> stages;
    stages.reserve(4);
    SoundStageCursor cursor(document, document.root);
    for (;;) {
        auto stage = cursor.next_sound_stage();
        if (!stage)
            return tl::unexpected(std::move(stage.error()));
        if (!*stage)
            return stages;
        stages.push_back(std::move(**stage));
    }
}

AudioAmbientSet read_ambient_set(const OrderedSourceDocument& document) {
    const std::string path = normalize_audio_document_path(document.path);
    const auto components = path_components(path);
    std::string_view name = components.empty() ? std::string_view("default.xml") : components.back();
    strip_repeated_suffix(name, ".xml");
    strip_repeated_suffix(name, "_default");

    AudioAmbientSet set;
    set.name = std::string(name);
    set.id = kelvane_game_data::stable_id::stable_id_from_name(set.name);
    if (const auto loop = find_source_attribute_ignore_case(document.root, "loop"))
        set.loop_cue = audio_cue_id(*loop);
    set.entries.reserve(4);
    AmbientSetEntryCursor cursor(document.root);
    while (auto entry = cursor.next_ambient_set_entry())
        set.entries.push_back(*entry);
    return set;
}

AudioAllowedAmbients read_allowed_ambients(const OrderedSourceDocument& document) {
    const std::string path = normalize_audio_document_path(document.path);
    const auto components = path_components(path);
    AudioAllowedAmbients list;
    list.name = components.size() < 2 ? "default" : std::string(components[components.size() - 2]);
    list.id = kelvane_game_data::stable_id::stable_id_from_name(list.name);
    for (const OrderedSourceElement& child : document.root.child_elements())
        if (child.name.view() == "a")
            if (const auto name = find_source_attribute_ignore_case(child, "name"))
                list.entries.push_back(kelvane_game_data::stable_id::stable_id_from_name(*name));
    return list;
}

tl::expected<std::vector<AudioAmbientBiome>, AudioDocumentError> read_ambient_biomes(
    const OrderedSourceDocument& document) {
    std::vector<AudioAmbientBiome> biomes;
    for (const OrderedSourceElement& child : document.root.child_elements()) {
        if (child.name.view() != "b")
            continue;
        const auto name = read_required_source_attribute(document, child, "name");
        if (!name)
            return tl::unexpected(name.error());
        const auto directory = read_required_source_attribute(document, child, "dir");
        if (!directory)
            return tl::unexpected(directory.error());
        AudioAmbientBiome biome{std::string(*name), kelvane_game_data::stable_id::stable_id_from_name(*name),
                                std::string(*directory)};
        std::replace(biome.directory.begin(), biome.directory.end(), '\\', '/');
        biomes.push_back(std::move(biome));
    }
    return biomes;
}

tl::expected<AudioWorldSoundSection, AudioDocumentError> read_world_sound_section(
    const OrderedSourceDocument& document) {
    AudioWorldSoundSection section;
    for (const OrderedSourceElement& child : document.root.child_elements()) {
        AudioWorldSoundSection::WaterAreaStages* stages = child.name.view() == "natural" ? &section.natural
                                                          : child.name.view() == "tanks" ? &section.tanks
                                                                                         : nullptr;
        if (stages) {
            stages->small = water_area_stage(child, "small");
            stages->medium = water_area_stage(child, "medium");
        }
    }
    const std::pair<std::string_view, std::optional<float> AudioWorldSoundSection::*> numbers[] = {
        {"maxAreaSmallWaterSize", &AudioWorldSoundSection::max_area_small_water_size},
        {"maxAreaMediumWaterSize", &AudioWorldSoundSection::max_area_medium_water_size},
        {"envTransInSec", &AudioWorldSoundSection::environment_transition_seconds},
        {"kMaxDistToHearLappingWater", &AudioWorldSoundSection::max_distance_to_hear_lapping_water},
        {"kLappingSoundInterpScalar", &AudioWorldSoundSection::lapping_sound_interpolation_scalar},
        {"kSmallestWaterAreaForLapping", &AudioWorldSoundSection::smallest_water_area_for_lapping},
    };
    for (const auto& [name, field] : numbers) {
        const auto value = read_audio_f32_attribute(document.root, name);
        if (!value)
            return tl::unexpected(value.error());
        section.*field = *value;
    }
    return section;
}

}  // namespace kelvane_game_assets::audio
