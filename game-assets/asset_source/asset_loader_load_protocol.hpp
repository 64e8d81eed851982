// What every loader of the classic formats shares around its own work: the source read whole, the source path as
// text, a classic document parsed from it, and the I/O error the engine reports for a failed load. Loaders that time
// themselves open an `AssetLoaderTranslationTiming` first, so that a failed load is counted too.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/asset_path.hpp"
#include "engine/asset/loader.hpp"
#include "engine/asset/reader.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::asset_source {

// The requested path without its label, every backslash turned into a slash and nothing else changed.
std::string asset_source_path_text(const engine::AssetPath& path);

// Every byte of the source. A read failure becomes an I/O error with the reader's text: kind not found when the
// source has nothing at the path, else other.
tl::expected<std::vector<std::byte>, kelvane_fpk::io::IoError> read_whole_source(engine::Reader& reader);

// The classic document of a source: the source path resolved with `normalize_relative_source_path`, then parsed.
// A parse failure is invalid data whose message is the source-document error's text.
tl::expected<source_document::OrderedSourceDocument, kelvane_fpk::io::IoError> parse_classic_source_document(
    std::string_view source_path, std::span<const std::byte> bytes);

// The engine's error value for a failed load: the I/O error's message.
engine::AssetLoaderError asset_loader_error(kelvane_fpk::io::IoError error);

// The failure of a load whose conversion into its asset is not part of the program yet: kind other,
// "cannot load {source path}: {conversion} is not available".
kelvane_fpk::io::IoError missing_conversion_error(std::string_view source_path, std::string_view conversion);

}  // namespace kelvane_game_assets::asset_source
