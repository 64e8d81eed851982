// Every sound document of the installation, loaded once and kept, and the indexes that find the document defining
// a cue, stage, ambient set or allowed-ambient list by its id. The reload system follows the archive set's overlay
// revision; the refresh system rebuilds the indexes once every document has finished loading (loaded or failed),
// the later document in listing order winning each id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/asset/asset_events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/audio/audio_asset_types.hpp"

namespace kelvane_game_assets::audio {

struct AudioAssets {
    // The overlay revision `documents` was built for; absent until the first reload.
    std::optional<std::uint64_t> archive_revision;
    // Every sound document, in archive listing order.
    std::vector<engine::Handle<AudioAsset>> documents;
    std::optional<engine::Handle<AudioAsset>> sound_manager_document;
    std::optional<engine::Handle<AudioAsset>> ambient_manager_document;
    std::optional<engine::Handle<AudioAsset>> world_sound_document;
    std::map<StableId, engine::Handle<AudioAsset>> cues;
    std::map<StableId, engine::Handle<AudioAsset>> stages;
    // Key to the document and the set's position in its ambient-set list.
    std::map<StableId, std::pair<engine::Handle<AudioAsset>, std::size_t>> ambient_sets;
    std::map<StableId, engine::Handle<AudioAsset>> allowed_ambients;
    bool refresh_pending = false;
};

// Starts the load of an archive entry that is a sound document: an "xml" file below "config/sound",
// "entities/sound/", "ui/sound/", "world/sound/", "world/soundtags/" or "world/ambients/", or "ai/ambientsmgr.xml".
std::optional<engine::Handle<AudioAsset>> select_audio_document(std::string_view archive_entry_path,
                                                                const engine::AssetServer& server);

// The (directory, biome id) pairs of the ambient-biome entries of the loaded documents, in document order; the
// directory without trailing "/" and ASCII lower-cased.
class AmbientBiomeDirectoryCursor {
public:
    AmbientBiomeDirectoryCursor(const std::vector<engine::Handle<AudioAsset>>& documents,
                                const engine::Assets<AudioAsset>& assets);
    std::optional<std::pair<std::string, StableId>> next_ambient_biome_directory();

private:
    const std::vector<engine::Handle<AudioAsset>>& documents_;
    const engine::Assets<AudioAsset>& assets_;
    std::size_t document_ = 0;
    std::size_t entry_ = 0;
};

struct FoundAudioCue {
    const AudioCueDefinition& cue;
    const engine::Handle<AudioAsset>& document;
};

// The cue of that id through the index, or none when no loaded document defines it.
std::optional<FoundAudioCue> find_audio_cue(const AudioAssets& index, const engine::Assets<AudioAsset>& assets,
                                            const StableId& cue_id);

// When the overlay revision changed: starts every sound document's load, replaces `documents`, empties the
// indexes and marks them for a refresh.
void reload_audio_documents(engine::Res<asset_source::InstallationAssetSource> source,
                            engine::Res<engine::AssetServer> server, engine::ResMut<AudioAssets> index);

// Marks a refresh on any sound-document event but Unused; once every document has loaded or failed, rebuilds the
// indexes and warns of cue references that no loaded document defines.
void refresh_audio_asset_index(engine::MessageReader<engine::AssetEvent<AudioAsset>> events,
                               engine::Res<engine::AssetServer> server, engine::Res<engine::Assets<AudioAsset>> assets,
                               engine::ResMut<AudioAssets> index);

}  // namespace kelvane_game_assets::audio
