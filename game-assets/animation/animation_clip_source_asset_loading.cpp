#include "game-assets/animation/animation_clip_source_asset_loading.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"

namespace kelvane_game_assets::animation::animation_clip_source_asset_loading {

std::string animation_text_key_path(std::string_view source_path) {
    const std::size_t slash = source_path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? source_path : source_path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A name whose only "." leads it, and "..", have no extension.
    if (dot == std::string_view::npos || dot == 0 || name == "..")
        return fmt::format("{}.txtkeys", source_path);
    return fmt::format("{}txtkeys", source_path.substr(0, source_path.size() - (name.size() - dot - 1)));
}

tl::expected<std::vector<source_document::AnimationTextKey>, engine::AssetLoaderError> read_clip_text_keys(
    engine::LoadContext& context, std::string_view source_path) {
    const std::string path = animation_text_key_path(source_path);
    const auto bytes = context.read_asset_bytes(path);
    if (!bytes) {
        if (bytes.error().kind == engine::AssetReaderError::Kind::NotFound)
            return std::vector<source_document::AnimationTextKey>{};
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    }
    auto keys = source_document::read_animation_text_key_document(path, *bytes);
    if (!keys)
        return tl::unexpected(engine::AssetLoaderError{keys.error().display()});
    return std::move(*keys);
}

tl::expected<AnimationClipSourceAsset, engine::AssetLoaderError> AnimationClipSourceAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    const asset_source::AssetLoaderTranslationTiming timing(source_, "animation_clip");
    const auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    std::string path = context.path().path();
    std::replace(path.begin(), path.end(), '\\', '/');

    const auto text_keys = read_clip_text_keys(context, path);
    if (!text_keys)
        return tl::unexpected(text_keys.error());
    // Converting the key frames into a playable clip belongs to the model animation sources, which this program
    // does not have yet: until then every clip with readable text keys fails here, naming its file.
    return tl::unexpected(
        engine::AssetLoaderError{fmt::format("key-frame animation {} cannot be converted: not supported yet", path)});
}

}  // namespace kelvane_game_assets::animation::animation_clip_source_asset_loading
