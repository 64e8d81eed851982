#include "game-assets/material/authored_material_asset_loading.hpp"

#include <utility>

#include <fmt/format.h>

#include "engine/asset/asset_path.hpp"
#include "game-assets/asset_source/asset_loader_load_protocol.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"

namespace kelvane_game_assets::material {

using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;

tl::expected<MaterialAsset, IoError> load_authored_material_asset(const asset_source::InstallationAssetSource& source,
                                                                  engine::Reader& reader,
                                                                  engine::LoadContext& context) {
    const asset_source::AssetLoaderTranslationTiming timing(source, "authored_material");
    if (auto bytes = asset_source::read_whole_source(reader); !bytes)
        return tl::unexpected(std::move(bytes.error()));
    return tl::unexpected(asset_source::missing_conversion_error(asset_source::asset_source_path_text(context.path()),
                                                                 "tqmat material conversion"));
}

tl::expected<void, IoError> load_referenced_material_paths(engine::LoadContext& context,
                                                           std::span<const std::string> material_paths) {
    std::vector<engine::AssetPath> parsed;
    parsed.reserve(material_paths.size());
    for (const std::string& path : material_paths) {
        auto asset_path = engine::AssetPath::parse(path);
        if (!asset_path)
            return tl::unexpected(
                IoError{IoErrorKind::InvalidData,
                        fmt::format("invalid material path {}: {}", path, asset_path.error().reason()),
                        {}});
        parsed.push_back(std::move(*asset_path));
    }
    for (const engine::AssetPath& path : parsed)
        context.load<MaterialAsset>(path);
    return {};
}

tl::expected<MaterialAsset, engine::AssetLoaderError> MaterialAssetLoader::load(engine::Reader& reader,
                                                                                const engine::NoSettings&,
                                                                                engine::LoadContext& context) const {
    auto material = load_authored_material_asset(source_, reader, context);
    if (!material)
        return tl::unexpected(asset_source::asset_loader_error(std::move(material.error())));
    return std::move(*material);
}

}  // namespace kelvane_game_assets::material
