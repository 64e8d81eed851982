// Classic particle documents ("psys") as assets. The loader is registered with its asset type so that every
// request for a particle effect reaches it; turning a document into an effect belongs to the particle-effect
// lowering, which the program does not have, so each load fails with a clear error instead of yielding an effect
// that the document does not describe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"

namespace kelvane_game_assets::effect {

// The message of every particle effect load.
inline constexpr std::string_view kParticleEffectLoweringUnavailable = "particle effect lowering is not available";

// A particle document lowered into an effect; no loader produces one.
struct ParticleEffectDocumentAsset {};

}  // namespace kelvane_game_assets::effect

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::effect::effect_asset_loading {

// Holds a copy of the installation source for its translation timing (label "particle_effect"). Loads run on the
// engine's I/O tasks.
class EffectAssetLoader final : public engine::AssetLoader<ParticleEffectDocumentAsset> {
public:
    explicit EffectAssetLoader(asset_source::InstallationAssetSource source) : source_(std::move(source)) {}

    std::vector<std::string> extensions() const override { return {"psys"}; }
    // Reads the document; a read failure is returned as it is, any document fails with
    // `kParticleEffectLoweringUnavailable`.
    tl::expected<ParticleEffectDocumentAsset, engine::AssetLoaderError> load(
        engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const override;

private:
    asset_source::InstallationAssetSource source_;
};

}  // namespace kelvane_game_assets::effect::effect_asset_loading

namespace kelvane_game_assets::effect {
using effect_asset_loading::EffectAssetLoader;
}  // namespace kelvane_game_assets::effect
