#include "engine/asset/folder_source.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

FolderAssetReader::FolderAssetReader(fs::path root) : root_(std::move(root)) {}

tl::expected<fs::path, AssetReaderError> FolderAssetReader::resolve(std::string_view path) const {
    auto relative = AssetPath::normalize_relative(path);
    if (!relative)
        return tl::unexpected(AssetReaderError::io(std::string(path), relative.error().message()));
    if (relative->empty())
        return root_;
    return root_ / fs::path(*relative);
}

tl::expected<std::unique_ptr<Reader>, AssetReaderError> FolderAssetReader::read(std::string_view path) const {
    auto file = resolve(path);
    if (!file)
        return tl::unexpected(std::move(file.error()));
    std::error_code ec;
    fs::file_status status = fs::status(*file, ec);
    if (status.type() == fs::file_type::not_found)
        return tl::unexpected(AssetReaderError::not_found(std::string(path)));
    if (ec)
        return tl::unexpected(AssetReaderError::io(std::string(path), ec.message()));
    if (fs::is_directory(status))
        return tl::unexpected(AssetReaderError::io(std::string(path), "it is a folder"));
    std::uintmax_t size = fs::file_size(*file, ec);
    if (ec)
        return tl::unexpected(AssetReaderError::io(std::string(path), ec.message()));
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        return tl::unexpected(AssetReaderError::io(std::string(path), "the file could not be opened"));
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since its size was read; keep what was there.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return tl::unexpected(AssetReaderError::io(std::string(path), "the file could not be read"));
    return std::make_unique<BytesReader>(std::move(bytes));
}

tl::expected<std::unique_ptr<Reader>, AssetReaderError> FolderAssetReader::read_meta(std::string_view path) const {
    return read(std::string(path) + ".meta");
}

bool FolderAssetReader::is_directory(std::string_view path) const {
    auto folder = resolve(path);
    if (!folder)
        return false;
    std::error_code ec;
    return fs::is_directory(*folder, ec);
}

tl::expected<std::vector<std::string>, AssetReaderError> FolderAssetReader::read_directory(
    std::string_view path) const {
    auto folder = resolve(path);
    if (!folder)
        return tl::unexpected(std::move(folder.error()));
    std::error_code ec;
    if (!fs::is_directory(*folder, ec))
        return tl::unexpected(AssetReaderError::not_found(std::string(path)));
    std::string prefix = AssetPath::normalize_relative(path).value();
    if (!prefix.empty())
        prefix += '/';
    std::vector<std::string> children;
    fs::directory_iterator it(*folder, ec);
    if (ec)
        return tl::unexpected(AssetReaderError::io(std::string(path), ec.message()));
    while (it != fs::directory_iterator()) {
        children.push_back(prefix + it->path().filename().generic_string());
        it.increment(ec);
        if (ec)
            return tl::unexpected(AssetReaderError::io(std::string(path), ec.message()));
    }
    std::sort(children.begin(), children.end());
    return children;
}

AssetSourceBuilder folder_asset_source(fs::path root) {
    AssetSourceBuilder builder;
    builder.reader = [root = std::move(root)] { return std::make_unique<FolderAssetReader>(root); };
    return builder;
}

}  // namespace engine
