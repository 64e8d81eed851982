#include "game-assets/world_definitions/world_definition_asset_loading/world_definition_asset_loader.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/archive/archive_overlay.hpp"
#include "fpk/archive/archive_set.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"
#include "game-assets/source_document/actor_file_references.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/source_documents.hpp"
#include "game-assets/world_definitions/world_definition_source_lowering.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;
using source_document::OrderedSourceDocument;

// The archive entry that provides the path, absent for sources outside the archives.
std::optional<kelvane_fpk::archive::ArchiveEntryPosition> archive_winner_of(
    const kelvane_fpk::archive::ArchiveSet& archives, std::string_view path) {
    const kelvane_fpk::archive::ArchiveKey key = kelvane_fpk::archive::normalize_archive_entry_path(path);
    return archives.read_overlay([&](const kelvane_fpk::archive::ArchiveOverlayState& state)
                                     -> std::optional<kelvane_fpk::archive::ArchiveEntryPosition> {
        const kelvane_fpk::archive::ArchiveEntry* winner = state.find_archive_winner(key);
        if (winner == nullptr)
            return std::nullopt;
        return kelvane_fpk::archive::ArchiveEntryPosition{winner->archive_index, winner->entry_index};
    });
}

// An actor manifest reference resolved against the source: the archives with the source document extensions,
// else a loose file; as text with slashes.
std::optional<std::string> resolve_actor_manifest(const asset_source::InstallationAssetSource& source,
                                                  std::string_view source_path, std::string_view manifest) {
    std::string found;
    if (const auto archived = kelvane_fpk::archive::find_archive_source_with_extensions(
            source.archive_set(), source_path, manifest, kelvane_fpk::archive::SOURCE_DOCUMENT_EXTENSIONS))
        found = kelvane_fpk::text::to_utf8_lossy(archived->native());
    else if (auto loose = asset_source::find_loose_source_relative(source, source_path, manifest))
        found = std::move(*loose);
    else
        return std::nullopt;
    std::replace(found.begin(), found.end(), '\\', '/');
    return found;
}

tl::expected<void, IoError> read_actor_manifests(const asset_source::InstallationAssetSource& source,
                                                 engine::LoadContext& context, std::string_view source_path,
                                                 const std::vector<OrderedSourceDocument>& documents,
                                                 WorldDefinitionPresentationDependencies& dependencies) {
    for (const std::string& manifest : source_document::collect_actor_file_references(documents)) {
        const auto resolved = resolve_actor_manifest(source, source_path, manifest);
        if (!resolved)
            return tl::unexpected(
                IoError{IoErrorKind::NotFound,
                        fmt::format("{} references missing {} {}", source_path, "actor manifest", manifest),
                        {}});
        auto document = load_source_document(context, *resolved);
        if (!document)
            return tl::unexpected(std::move(document.error()));
        source_document::record_model_description_scene_path(dependencies.model_scenes, *document);
    }
    return {};
}

}  // namespace

tl::expected<WorldDefinitionAsset, IoError> load_world_definition_asset(
    const asset_source::InstallationAssetSource& source, AuthoredBinderTypeIndex& binder_types, engine::Reader& reader,
    engine::LoadContext& context) {
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(IoError{
            bytes.error().kind == engine::AssetReaderError::Kind::NotFound ? IoErrorKind::NotFound : IoErrorKind::Other,
            bytes.error().text(),
            {}});
    std::string source_path = context.path().path();
    std::replace(source_path.begin(), source_path.end(), '\\', '/');
    const auto winner = archive_winner_of(source.archive_set(), source_path);

    auto root =
        source_document::parse_source_document(source_document::normalize_relative_source_path(source_path), *bytes);
    if (!root)
        return tl::unexpected(IoError{IoErrorKind::InvalidData, root.error().display(), {}});

    auto gathered =
        gather_world_definition_source_documents(std::move(*root), source, binder_types, context, source_path);
    if (!gathered)
        return tl::unexpected(std::move(gathered.error()));

    WorldDefinitionPresentationDependencies dependencies;
    if (auto manifests = read_actor_manifests(source, context, source_path, gathered->documents, dependencies);
        !manifests)
        return tl::unexpected(std::move(manifests.error()));

    auto lowered = lower_world_definition_sources(gathered->documents, dependencies, source_path, winner);
    if (!lowered)
        return tl::unexpected(std::move(lowered.error()));
    if (std::holds_alternative<UnsupportedWorldDefinitionSource>(*lowered))
        return tl::unexpected(
            IoError{IoErrorKind::InvalidData, fmt::format("unsupported world-definition source {}", source_path), {}});

    auto asset = collect_presentation_dependencies(
        source, source_path, gathered->documents, std::get<WorldDefinitionAsset>(std::move(*lowered)),
        dependencies.model_scenes.document_path_by_document, dependencies.entity_models);
    if (!asset)
        return tl::unexpected(std::move(asset.error()));

    if (gathered->archive_revision) {
        if (source.archive_set().archive_overlay_revision() != *gathered->archive_revision)
            return tl::unexpected(
                IoError{IoErrorKind::Other, "archive revision changed while loading authored binder dependencies", {}});
        asset->archive_revision = gathered->archive_revision;
    }
    return std::move(*asset);
}

tl::expected<WorldDefinitionAsset, engine::AssetLoaderError> WorldDefinitionAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    const asset_source::AssetLoaderTranslationTiming timing(source_, "world_definition");
    auto asset = load_world_definition_asset(source_, *binder_types_, reader, context);
    if (!asset)
        return tl::unexpected(engine::AssetLoaderError{std::move(asset.error().message)});
    return std::move(*asset);
}

}  // namespace kelvane_game_assets::world_definitions
