#include "game-assets/animation/animation_set_source_asset_loading.hpp"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"

namespace kelvane_game_assets::animation::animation_set_source_asset_loading {

namespace {

// Reading both set documents into an animation set belongs to the model animation sources, which this program
// does not have yet: until then a set fails to load, saying which reading it needed.
tl::expected<AnimationSetAsset, engine::AssetLoaderError> load_kfm_animation_set(std::string_view source_path,
                                                                                 std::span<const std::byte>) {
    return tl::unexpected(engine::AssetLoaderError{
        fmt::format("key-frame model file {} cannot be read: not supported yet", source_path)});
}

tl::expected<AnimationSetAsset, engine::AssetLoaderError> load_model_description_animation_set(
    std::string_view source_path, std::span<const std::byte>) {
    return tl::unexpected(engine::AssetLoaderError{
        fmt::format("model description {} cannot be read as an animation set: not supported yet", source_path)});
}

}  // namespace

bool is_key_frame_model_path(std::string_view source_path) {
    const auto name = kelvane_fpk::archive::archive_path_file_name(source_path);
    const auto extension = name ? kelvane_fpk::archive::file_name_extension(*name) : std::nullopt;
    return extension && kelvane_fpk::archive::equals_ignore_ascii_case(*extension, "kfm");
}

tl::expected<AnimationSetAsset, engine::AssetLoaderError> AnimationSetSourceAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    const asset_source::AssetLoaderTranslationTiming timing(source_, "animation_set");
    const auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    std::string path = context.path().path();
    std::replace(path.begin(), path.end(), '\\', '/');

    auto set = is_key_frame_model_path(path) ? load_kfm_animation_set(path, *bytes)
                                             : load_model_description_animation_set(path, *bytes);
    if (!set)
        return set;
    set->loaded_clips.clear();
    set->pending_clips.clear();
    set->failed_clips.clear();
    return set;
}

}  // namespace kelvane_game_assets::animation::animation_set_source_asset_loading
