// The per-image data used for pixel-accurate picking and for cursors: the alpha hit mask of any classic image and,
// for cursor files, the placement of every frame in the cursor atlas. The atlas and the largest frame are stored
// beside it as the labelled image sub-assets "interactive-atlas" and "interactive-image"; only the atlas is held.
#pragma once

#include <optional>
#include <string_view>

#include "engine/asset/handle.hpp"
#include "game-assets/texture/teal_quill_source_image_decoding.hpp"

namespace engine {
class Image;
}

// The asset type lives in its module's namespace, so that the engine reports it under that full path.
namespace kelvane_game_assets::texture::interactive_texture_metadata_asset_and_borrowing_queries {

inline constexpr std::string_view kInteractiveImageLabel = "interactive-image";
inline constexpr std::string_view kInteractiveAtlasLabel = "interactive-atlas";

struct InteractiveTextureMetadataAsset {
    HitMask hit_mask;
    std::optional<CursorData> cursor;
    // The atlas of all cursor frames; cursors only.
    std::optional<engine::Handle<engine::Image>> atlas;
};

}  // namespace kelvane_game_assets::texture::interactive_texture_metadata_asset_and_borrowing_queries

namespace kelvane_game_assets::texture {
using interactive_texture_metadata_asset_and_borrowing_queries::InteractiveTextureMetadataAsset;
using interactive_texture_metadata_asset_and_borrowing_queries::kInteractiveAtlasLabel;
using interactive_texture_metadata_asset_and_borrowing_queries::kInteractiveImageLabel;
}  // namespace kelvane_game_assets::texture
