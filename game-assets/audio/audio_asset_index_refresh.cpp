#include "game-assets/audio/audio_asset_index_refresh.hpp"

#include <algorithm>
#include <array>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/archive_entry_listings.hpp"

namespace kelvane_game_assets::audio {

namespace {

constexpr std::string_view kIndexTarget = "kelvane_game_assets::audio::audio_asset_index_refresh";

constexpr std::array<std::string_view, 6> kSoundDocumentFolders = {
    "config/sound", "entities/sound/", "ui/sound/", "world/sound/", "world/soundtags/", "world/ambients/"};

std::string ascii_lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool is_sound_document_path(std::string_view entry_path) {
    std::string path = ascii_lowercase(entry_path);
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool in_sound_folder =
        path == "ai/ambientsmgr.xml" || std::any_of(kSoundDocumentFolders.begin(), kSoundDocumentFolders.end(),
                                                    [&](std::string_view folder) { return path.starts_with(folder); });
    if (!in_sound_folder)
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string_view file_name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    const auto extension = kelvane_fpk::archive::file_name_extension(file_name);
    return extension && *extension == "xml";
}

bool document_finished(const engine::Handle<AudioAsset>& handle, const engine::AssetServer& server) {
    const engine::LoadState state = server.load_state(handle.id().untyped());
    return state.is_loaded() || state.is_failed();
}

// The lower-cased folder of the document's asset path; none when the server knows no path for it.
std::optional<std::string> document_folder_key(const engine::Handle<AudioAsset>& handle,
                                               const engine::AssetServer& server) {
    const auto path = server.get_path(handle.id().untyped());
    if (!path)
        return std::nullopt;
    std::string text = ascii_lowercase(path->path());
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

}  // namespace

std::optional<engine::Handle<AudioAsset>> select_audio_document(std::string_view archive_entry_path,
                                                                const engine::AssetServer& server) {
    if (!is_sound_document_path(archive_entry_path))
        return std::nullopt;
    return server.load<AudioAsset>(archive_entry_path);
}

AmbientBiomeDirectoryCursor::AmbientBiomeDirectoryCursor(const std::vector<engine::Handle<AudioAsset>>& documents,
                                                         const engine::Assets<AudioAsset>& assets)
    : documents_(documents), assets_(assets) {}

std::optional<std::pair<std::string, StableId>> AmbientBiomeDirectoryCursor::next_ambient_biome_directory() {
    for (; document_ < documents_.size(); ++document_, entry_ = 0) {
        const AudioAsset* asset = assets_.get(documents_[document_].id());
        if (!asset || entry_ >= asset->ambient_biomes.size())
            continue;
        const AudioAmbientBiome& biome = asset->ambient_biomes[entry_++];
        std::string_view directory = biome.directory;
        while (!directory.empty() && directory.back() == '/')
            directory.remove_suffix(1);
        return std::pair(ascii_lowercase(directory), biome.id);
    }
    return std::nullopt;
}

std::optional<FoundAudioCue> find_audio_cue(const AudioAssets& index, const engine::Assets<AudioAsset>& assets,
                                            const StableId& cue_id) {
    const auto entry = index.cues.find(cue_id);
    if (entry == index.cues.end())
        return std::nullopt;
    const AudioAsset* asset = assets.get(entry->second.id());
    if (!asset)
        return std::nullopt;
    // Of several cues with one id in a document the last one counts, as in the index.
    const auto cue = std::find_if(asset->cues.rbegin(), asset->cues.rend(),
                                  [&](const AudioCueDefinition& candidate) { return candidate.id == cue_id; });
    if (cue == asset->cues.rend())
        return std::nullopt;
    return FoundAudioCue{*cue, entry->second};
}

void reload_audio_documents(engine::Res<asset_source::InstallationAssetSource> source,
                            engine::Res<engine::AssetServer> server, engine::ResMut<AudioAssets> index) {
    const std::uint64_t revision = source->archive_set().archive_overlay_revision();
    if (index->archive_revision == revision)
        return;
    const asset_source::ArchiveEntryListing listing = asset_source::cached_archive_entry_listing(*source);
    std::vector<engine::Handle<AudioAsset>> documents;
    documents.reserve(4);
    for (const kelvane_fpk::archive::ArchiveKey& path : *listing.paths)
        if (auto handle = select_audio_document(kelvane_fpk::text::to_utf8_lossy(path.text()), *server))
            documents.push_back(std::move(*handle));

    AudioAssets& written = index.write();
    written.documents = std::move(documents);
    written.cues.clear();
    written.stages.clear();
    written.ambient_sets.clear();
    written.allowed_ambients.clear();
    written.sound_manager_document.reset();
    written.ambient_manager_document.reset();
    written.world_sound_document.reset();
    written.refresh_pending = true;
    written.archive_revision = revision;
}

void refresh_audio_asset_index(engine::MessageReader<engine::AssetEvent<AudioAsset>> events,
                               engine::Res<engine::AssetServer> server, engine::Res<engine::Assets<AudioAsset>> assets,
                               engine::ResMut<AudioAssets> index) {
    for (const engine::AssetEvent<AudioAsset>& event : events.read()) {
        if (event.kind != engine::AssetEventKind::Unused) {
            index.write().refresh_pending = true;
            break;
        }
    }
    if (!index->refresh_pending)
        return;
    for (const auto& document : index->documents)
        if (!document_finished(document, *server))
            return;

    std::vector<std::pair<std::string, StableId>> directories;
    AmbientBiomeDirectoryCursor cursor(index->documents, *assets);
    while (auto directory = cursor.next_ambient_biome_directory())
        directories.push_back(std::move(*directory));
    std::map<std::string, StableId> biome_by_folder;
    for (auto& [folder, id] : directories)
        biome_by_folder.insert_or_assign(std::move(folder), id);

    AudioAssets rebuilt;
    for (const auto& document : index->documents) {
        const AudioAsset* asset = assets->get(document.id());
        if (!asset)
            continue;
        std::optional<StableId> biome;
        if (const auto folder = document_folder_key(document, *server))
            if (const auto found = biome_by_folder.find(*folder); found != biome_by_folder.end())
                biome = found->second;
        for (const AudioCueDefinition& cue : asset->cues)
            rebuilt.cues.insert_or_assign(cue.id, document);
        for (const AudioSoundStage& stage : asset->stages)
            rebuilt.stages.insert_or_assign(stage.id, document);
        for (std::size_t i = 0; i < asset->ambient_sets.size(); ++i)
            rebuilt.ambient_sets.insert_or_assign(biome.value_or(asset->ambient_sets[i].id), std::pair(document, i));
        for (const AudioAllowedAmbients& list : asset->allowed_ambients)
            rebuilt.allowed_ambients.insert_or_assign(list.id, document);
        if (asset->sound_manager_section)
            rebuilt.sound_manager_document = document;
        if (asset->ambient_manager_section)
            rebuilt.ambient_manager_document = document;
        if (asset->world_sound)
            rebuilt.world_sound_document = document;
    }

    for (const auto& document : index->documents) {
        const AudioAsset* asset = assets->get(document.id());
        if (!asset)
            continue;
        for (const AudioCueDefinition& cue : asset->cues)
            for (const AudioCueVariant& variant : cue.variants)
                if (variant.is_cue_reference() && !rebuilt.cues.contains(variant.target))
                    engine::log::warn(kIndexTarget, "Audio cue is unavailable; this variant cannot play",
                                      {{"cue", cue.name}, {"referenced_cue", variant.target_name}});
    }

    AudioAssets& written = index.write();
    written.cues = std::move(rebuilt.cues);
    written.stages = std::move(rebuilt.stages);
    written.ambient_sets = std::move(rebuilt.ambient_sets);
    written.allowed_ambients = std::move(rebuilt.allowed_ambients);
    written.sound_manager_document = std::move(rebuilt.sound_manager_document);
    written.ambient_manager_document = std::move(rebuilt.ambient_manager_document);
    written.world_sound_document = std::move(rebuilt.world_sound_document);
    written.refresh_pending = false;
}

}  // namespace kelvane_game_assets::audio
