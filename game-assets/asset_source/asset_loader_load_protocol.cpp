#include "game-assets/asset_source/asset_loader_load_protocol.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::asset_source {

using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;

std::string asset_source_path_text(const engine::AssetPath& path) {
    std::string text = path.path();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

tl::expected<std::vector<std::byte>, IoError> read_whole_source(engine::Reader& reader) {
    auto bytes = reader.read_to_end();
    if (!bytes) {
        const IoErrorKind kind =
            bytes.error().kind == engine::AssetReaderError::Kind::NotFound ? IoErrorKind::NotFound : IoErrorKind::Other;
        return tl::unexpected(IoError{kind, bytes.error().text(), {}});
    }
    return std::move(*bytes);
}

tl::expected<source_document::OrderedSourceDocument, IoError> parse_classic_source_document(
    std::string_view source_path, std::span<const std::byte> bytes) {
    auto document =
        source_document::parse_source_document(source_document::normalize_relative_source_path(source_path), bytes);
    if (!document)
        return tl::unexpected(IoError{IoErrorKind::InvalidData, document.error().display(), {}});
    return std::move(*document);
}

engine::AssetLoaderError asset_loader_error(IoError error) {
    return engine::AssetLoaderError{std::move(error.message)};
}

IoError missing_conversion_error(std::string_view source_path, std::string_view conversion) {
    return IoError{IoErrorKind::Other, fmt::format("cannot load {}: {} is not available", source_path, conversion), {}};
}

}  // namespace kelvane_game_assets::asset_source
