// An asset source over loose files below one folder. Paths are resolved lexically against the root and refused
// when they would leave it: a ".." above the root, an absolute path, or a drive ("c:/x", "c:x"). Symbolic links
// inside the root are followed as the file system does. This source reports no changes.
#pragma once

#include <filesystem>

#include "engine/asset/asset_source.hpp"

namespace engine {

// Every method may be called from any thread.
class FolderAssetReader final : public AssetReader {
public:
    explicit FolderAssetReader(std::filesystem::path root);

    tl::expected<std::unique_ptr<Reader>, AssetReaderError> read(std::string_view path) const override;
    // The metadata file of `path` is the file beside it named `path` + ".meta".
    tl::expected<std::unique_ptr<Reader>, AssetReaderError> read_meta(std::string_view path) const override;
    bool is_directory(std::string_view path) const override;
    tl::expected<std::vector<std::string>, AssetReaderError> read_directory(std::string_view path) const override;

    // The file-system path of `path` below the root; an Io error when the path is refused.
    tl::expected<std::filesystem::path, AssetReaderError> resolve(std::string_view path) const;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// A source builder for the loose files below `root`.
AssetSourceBuilder folder_asset_source(std::filesystem::path root);

}  // namespace engine
