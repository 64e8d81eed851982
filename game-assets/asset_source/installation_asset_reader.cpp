#include "game-assets/asset_source/installation_asset_reader.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "game-assets/asset_source/archive_asset_source_registration.hpp"

namespace kelvane_game_assets::asset_source {

namespace fs = std::filesystem;

tl::expected<std::unique_ptr<engine::Reader>, engine::AssetReaderError> InstallationAssetReader::read(
    std::string_view path) const {
    auto bytes = read_installation_source_bytes(source_, archive_image_path_for_asset_path(path));
    if (!bytes) {
        if (bytes.error().kind == IoErrorKind::NotFound)
            return tl::unexpected(engine::AssetReaderError::not_found(std::string(path)));
        return tl::unexpected(engine::AssetReaderError::io(std::string(path), bytes.error().message));
    }
    return std::make_unique<engine::BytesReader>(std::move(*bytes));
}

tl::expected<std::unique_ptr<engine::Reader>, engine::AssetReaderError> InstallationAssetReader::read_meta(
    std::string_view path) const {
    return tl::unexpected(engine::AssetReaderError::not_found(std::string(path)));
}

bool InstallationAssetReader::is_directory(std::string_view path) const {
    if (source_.archive_set().is_archive_directory(path))
        return true;
    const auto loose = resolve_installation_loose_path(source_, path);
    if (!loose)
        return false;
    // The resolution refused every link that leads out of the installation, so a link met here stays inside and
    // is followed.
    std::error_code error;
    const fs::file_status status = fs::status(*loose, error);
    return !error && fs::is_directory(status);
}

tl::expected<std::vector<std::string>, engine::AssetReaderError> InstallationAssetReader::read_directory(
    std::string_view path) const {
    std::vector<ArchiveKey> children;
    if (auto archived = source_.archive_set().list_archive_directory(path)) {
        children = std::move(*archived);
    } else if (archived.error().kind != IoErrorKind::NotFound) {
        return tl::unexpected(engine::AssetReaderError::io(std::string(path), archived.error().message));
    }

    if (const auto loose = resolve_installation_loose_path(source_, path)) {
        std::error_code error;
        for (fs::directory_iterator it(*loose, error), end; !error && it != end; it.increment(error)) {
            if (auto key = installation_relative_source_key(source_, it->path()))
                children.push_back(std::move(*key));
        }
    }

    if (children.empty())
        return tl::unexpected(engine::AssetReaderError::not_found(std::string(path)));
    std::sort(children.begin(), children.end());
    children.erase(std::unique(children.begin(), children.end()), children.end());
    std::vector<std::string> paths;
    paths.reserve(children.size());
    for (const ArchiveKey& child : children)
        paths.push_back(child.text());
    return paths;
}

}  // namespace kelvane_game_assets::asset_source
