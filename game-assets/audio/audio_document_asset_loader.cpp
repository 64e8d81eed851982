#include "game-assets/audio/audio_document_asset_loader.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "game-assets/audio/audio_document_attributes.hpp"
#include "game-assets/audio/audio_document_sections.hpp"
#include "game-assets/audio/sound_cue_documents.hpp"
#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::audio {

namespace {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

std::string failure_text(const OrderedSourceDocument& document, const AudioDocumentError& error) {
    const std::string span = error.span ? fmt::format("Some({})", *error.span) : std::string("None");
    return fmt::format("{} {}: {}", document.path, span, error.message);
}

bool has_sound_factory_below(const OrderedSourceElement& root) {
    for (const OrderedSourceElement& child : root.child_elements())
        if (contains_sound_factory_element(child))
            return true;
    return false;
}

tl::expected<void, AudioDocumentError> read_sections(const OrderedSourceDocument& document,
                                                     const asset_source::InstallationAssetSource& source,
                                                     AudioAsset& asset) {
    const OrderedSourceElement& root = document.root;
    const std::string_view name = root.name.view();
    const auto read_cues = [&]() -> tl::expected<void, AudioDocumentError> {
        auto cues = collect_audio_cues(AudioDocumentContext{document, source}, root);
        if (!cues)
            return tl::unexpected(std::move(cues.error()));
        asset.cues = std::move(*cues);
        return {};
    };

    if (name == "crowd") {
        asset.crowd_section = root;
    } else if (name == "ambient") {
        asset.ambient_sets.push_back(read_ambient_set(document));
    } else if (name == "soundtags" || name == "UISoundMgr") {
        return read_cues();
    } else if (name == "TQSoundMgr") {
        asset.sound_manager_section = root;
    } else if (name == "Root_Element") {
        if (has_sound_factory_below(root))
            return read_cues();
    } else if (name == "ambientbiomes") {
        auto biomes = read_ambient_biomes(document);
        if (!biomes)
            return tl::unexpected(std::move(biomes.error()));
        asset.ambient_biomes = std::move(*biomes);
    } else if (name == "FAWorldSndMgr") {
        auto world_sound = read_world_sound_section(document);
        if (!world_sound)
            return tl::unexpected(std::move(world_sound.error()));
        asset.world_sound = std::move(*world_sound);
    } else if (name == "ambientallowed" || name == "ambientsallowed") {
        asset.allowed_ambients.push_back(read_allowed_ambients(document));
    } else if (name == "TQSoundStageMgr") {
        auto stages = collect_sound_stages(document);
        if (!stages)
            return tl::unexpected(std::move(stages.error()));
        asset.stages = std::move(*stages);
    } else if (name == "FAAIAmbientsMgr") {
        asset.ambient_manager_section = root;
    } else if (has_sound_factory_below(root)) {
        return read_cues();
    } else {
        return tl::unexpected(AudioDocumentError{fmt::format("unsupported audio document root {}", name), root.span});
    }
    return {};
}

}  // namespace

std::vector<std::pair<StableId, std::string>> build_audio_clip_path_table(const std::vector<AudioCueDefinition>& cues) {
    std::vector<std::pair<StableId, std::string>> table;
    for (const AudioCueDefinition& cue : cues)
        for (const AudioCueVariant& variant : cue.variants)
            if (!variant.is_cue_reference())
                table.emplace_back(variant.target, variant.target_name);
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    table.erase(
        std::unique(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        table.end());
    table.shrink_to_fit();
    return table;
}

tl::expected<AudioAsset, std::string> read_audio_document(const OrderedSourceDocument& document,
                                                          const asset_source::InstallationAssetSource& source) {
    AudioAsset asset;
    if (auto read = read_sections(document, source, asset); !read)
        return tl::unexpected(failure_text(document, read.error()));
    asset.clip_paths = build_audio_clip_path_table(asset.cues);
    return asset;
}

tl::expected<AudioAsset, engine::AssetLoaderError> AudioDocumentAssetLoader::load(engine::Reader& reader,
                                                                                  const engine::NoSettings&,
                                                                                  engine::LoadContext& context) const {
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    auto document = source_document::parse_source_document(
        source_document::normalize_relative_source_path(context.path().path()), *bytes);
    if (!document)
        return tl::unexpected(engine::AssetLoaderError{document.error().display()});
    auto asset = read_audio_document(*document, source_);
    if (!asset)
        return tl::unexpected(engine::AssetLoaderError{std::move(asset.error())});
    return std::move(*asset);
}

}  // namespace kelvane_game_assets::audio
