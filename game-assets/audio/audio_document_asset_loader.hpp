// The sound document loader: reads one classic sound document into an `AudioAsset`, choosing the section reader by
// the root element's exact name, and builds the document's table from clip ids to clip paths.
#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/audio/audio_asset_types.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::audio {

// The asset of a parsed sound document. A reader error fails the whole document with the text
// "{path} {span}: {message}" (the span as "None" or "Some(OrderedSourceDocumentSpan { start: .., end: .. })").
tl::expected<AudioAsset, std::string> read_audio_document(const source_document::OrderedSourceDocument& document,
                                                          const asset_source::InstallationAssetSource& source);

// (clip id, clip path) of every clip variant, sorted by id, the first path of each id kept.
std::vector<std::pair<StableId, std::string>> build_audio_clip_path_table(const std::vector<AudioCueDefinition>& cues);

}  // namespace kelvane_game_assets::audio

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::audio::audio_document_asset_loader {

class AudioDocumentAssetLoader final : public engine::AssetLoader<AudioAsset> {
public:
    explicit AudioDocumentAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    std::vector<std::string> extensions() const override { return {"xml"}; }
    tl::expected<AudioAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                            engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::audio::audio_document_asset_loader

namespace kelvane_game_assets::audio {
using audio_document_asset_loader::AudioDocumentAssetLoader;
}  // namespace kelvane_game_assets::audio
