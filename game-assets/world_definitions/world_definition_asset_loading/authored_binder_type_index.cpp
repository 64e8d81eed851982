#include "game-assets/world_definitions/world_definition_asset_loading/authored_binder_type_index.hpp"

#include <utility>

#include <fmt/format.h>

#include "engine/log/log.hpp"
#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/asset_source/archive_entry_listings.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/lower/source_definition_access.hpp"
#include "game-assets/world_definitions/world_definition_documents_and_binder_directories.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::archive::ArchiveKey;
using kelvane_fpk::archive::equals_ignore_ascii_case;
using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;

constexpr std::string_view kLogTarget = "kelvane_game_assets::world_definitions::world_definition_asset_loading";

// Only XML files directly inside the binder directory are candidates.
bool is_binder_candidate(const ArchiveKey& directory, const ArchiveKey& path) {
    const auto parent = path.parent();
    if (!parent || !(*parent == directory))
        return false;
    const auto extension = path.extension();
    return extension && equals_ignore_ascii_case(*extension, "xml");
}

// The declared binder type of a typed binder document, or nothing for any other
// document.
tl::expected<std::optional<std::string>, std::string> declared_binder_type(
    const asset_source::InstallationAssetSource& source, const std::string& path) {
    const auto bytes = asset_source::read_installation_source_bytes(source, path);
    if (!bytes)
        return tl::unexpected(bytes.error().message);
    const auto document =
        source_document::parse_source_document(source_document::normalize_relative_source_path(path), *bytes);
    if (!document)
        return tl::unexpected(document.error().display());
    if (!equals_ignore_ascii_case(document->root.name, "TQTypedBinder"))
        return std::optional<std::string>();
    const auto binder_type = lower::find_source_attribute_value(document->root, "binderType");
    if (!binder_type)
        return std::optional<std::string>();
    return std::optional<std::string>(kelvane_game_data::stable_id::normalize_source_key(*binder_type));
}

tl::expected<AuthoredBinderTypeIndexContents, IoError> build_index(const asset_source::InstallationAssetSource& source,
                                                                   std::uint64_t revision) {
    auto directories = read_game_context_binder_directories(source);
    if (!directories)
        return tl::unexpected(std::move(directories.error()));
    AuthoredBinderTypeIndexContents contents{revision, {}};
    for (const ArchiveKey& directory : *directories) {
        for (std::string& path : asset_source::list_installation_directory_paths(source, directory.text())) {
            if (!is_binder_candidate(directory, kelvane_fpk::archive::normalize_archive_entry_path(path)))
                continue;
            const auto binder_type = declared_binder_type(source, path);
            if (!binder_type) {
                engine::log::warn(kLogTarget, "authored binder document could not be indexed; skipping it",
                                  {{"path", path}, {"error", binder_type.error()}});
                continue;
            }
            if (*binder_type)
                contents.by_type[**binder_type].push_back(std::move(path));
        }
    }
    return contents;
}

}  // namespace

tl::expected<AuthoredBinderTypeDocument, IoError> find_authored_binder_type_document(
    AuthoredBinderTypeIndex& index, const asset_source::InstallationAssetSource& source, std::string_view referring_key,
    std::string_view type_name) {
    const std::uint64_t revision = source.archive_set().archive_overlay_revision();
    const std::lock_guard lock(index.mutex);
    if (!index.contents || index.contents->revision != revision) {
        auto rebuilt = build_index(source, revision);
        if (!rebuilt)
            return tl::unexpected(std::move(rebuilt.error()));
        index.contents = std::move(*rebuilt);
    }
    const auto found = index.contents->by_type.find(kelvane_game_data::stable_id::normalize_source_key(type_name));
    if (found == index.contents->by_type.end())
        return tl::unexpected(
            IoError{IoErrorKind::NotFound,
                    fmt::format("{} references missing {} {}", referring_key, "authored binder type", type_name),
                    {}});
    if (found->second.size() > 1)
        return tl::unexpected(
            IoError{IoErrorKind::InvalidData,
                    fmt::format("{} references ambiguous authored binder type {}", referring_key, type_name),
                    {}});
    return AuthoredBinderTypeDocument{found->second.front(), revision};
}

}  // namespace kelvane_game_assets::world_definitions
