#include "game-assets/effect/effect_asset_loading.hpp"

#include "game-assets/asset_source/asset_read_statistics.hpp"

namespace kelvane_game_assets::effect {

tl::expected<ParticleEffectDocumentAsset, engine::AssetLoaderError> EffectAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext&) const {
    const asset_source::AssetLoaderTranslationTiming timing(source_, "particle_effect");
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    return tl::unexpected(engine::AssetLoaderError{std::string(kParticleEffectLoweringUnavailable)});
}

}  // namespace kelvane_game_assets::effect
