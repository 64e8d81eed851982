#include "game-assets/species/species_asset_loading.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/asset_loader_load_protocol.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"
#include "game-assets/source_document/actor_file_references.hpp"
#include "game-assets/source_document/model_scene_label_index.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/source_document_ordering.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::species {

namespace {

using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;
using source_document::OrderedSourceDocument;

// A document reference resolved from the including document's key: the archive entry with the document
// extensions, else the loose file; as text with "/" separators.
std::optional<std::string> resolve_species_reference(const asset_source::InstallationAssetSource& source,
                                                     std::string_view including_key, std::string_view reference) {
    std::string found;
    if (const auto archived = kelvane_fpk::archive::find_archive_source_with_extensions(
            source.archive_set(), including_key, reference, kelvane_fpk::archive::SOURCE_DOCUMENT_EXTENSIONS))
        found = kelvane_fpk::text::to_utf8_lossy(archived->native());
    else if (auto loose = asset_source::find_loose_source_relative(source, including_key, reference))
        found = std::move(*loose);
    else
        return std::nullopt;
    std::replace(found.begin(), found.end(), '\\', '/');
    return found;
}

// Reads another document through the load context, so that it becomes a dependency, and parses it.
tl::expected<OrderedSourceDocument, IoError> read_dependency(engine::LoadContext& context, const std::string& path) {
    const auto bytes = context.read_asset_bytes(path);
    if (!bytes)
        return tl::unexpected(IoError{IoErrorKind::Other, bytes.error().text(), {}});
    return asset_source::parse_classic_source_document(path, *bytes);
}

}  // namespace

tl::expected<SpeciesAsset, IoError> load_species_asset(const asset_source::InstallationAssetSource& source,
                                                       engine::Reader& reader, engine::LoadContext& context) {
    auto bytes = asset_source::read_whole_source(reader);
    if (!bytes)
        return tl::unexpected(std::move(bytes.error()));
    const std::string species_path = asset_source::asset_source_path_text(context.path());
    auto species_document = asset_source::parse_classic_source_document(species_path, *bytes);
    if (!species_document)
        return tl::unexpected(std::move(species_document.error()));
    const std::string species_key = source_document::normalized_source_path_string(*species_document);

    std::set<std::pair<std::string, std::string>> pending;
    for (const std::string& reference : collect_species_type_references(*species_document))
        pending.emplace(species_key, reference);
    std::vector<OrderedSourceDocument> documents;
    documents.push_back(std::move(*species_document));
    std::set<std::string> visited{species_key};

    while (!pending.empty()) {
        const auto [base, reference] = *pending.begin();
        pending.erase(pending.begin());
        const auto resolved = resolve_species_reference(source, base, reference);
        if (!resolved || !visited.insert(*resolved).second)
            continue;
        auto inherited = read_dependency(context, *resolved);
        if (!inherited)
            return tl::unexpected(std::move(inherited.error()));
        const std::string inherited_key = source_document::normalized_source_path_string(*inherited);
        for (const std::string& next : collect_species_type_references(*inherited))
            pending.emplace(inherited_key, next);
        documents.push_back(std::move(*inherited));
    }

    std::vector<std::string> order;
    for (const std::string& path : visited)
        if (path != species_key)
            order.push_back(path);
    order.push_back(species_key);
    documents = world_definitions::order_source_documents_by_keys(std::move(documents), order);

    source_document::ModelSceneLabelIndex model_scenes;
    for (const std::string& actor_key : source_document::collect_actor_file_references(documents)) {
        const auto resolved = resolve_species_reference(source, species_key, actor_key);
        if (!resolved)
            return tl::unexpected(
                IoError{IoErrorKind::NotFound,
                        fmt::format("{} references missing {} {}", species_key, "actor manifest", actor_key),
                        {}});
        auto manifest = read_dependency(context, *resolved);
        if (!manifest)
            return tl::unexpected(std::move(manifest.error()));
        source_document::record_model_description_scene_path(model_scenes, *manifest);
    }

    auto lowered = lower_species_documents(documents, model_scenes, species_key);
    if (!lowered)
        return tl::unexpected(IoError{IoErrorKind::InvalidData, std::move(lowered.error().message), {}});

    SpeciesAsset asset;
    asset.species = std::move(*lowered);
    for (const auto& [document_key, document_path] : model_scenes.document_path_by_document)
        asset.actor_manifest_paths.push_back(
            {document_path, kelvane_game_data::stable_id::stable_id_from_name(document_key)});
    std::stable_sort(asset.actor_manifest_paths.begin(), asset.actor_manifest_paths.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    asset.actor_manifest_paths.erase(std::unique(asset.actor_manifest_paths.begin(), asset.actor_manifest_paths.end(),
                                                 [](const auto& a, const auto& b) { return a.id == b.id; }),
                                     asset.actor_manifest_paths.end());
    asset.actor_manifest_paths.shrink_to_fit();
    return asset;
}

tl::expected<SpeciesAsset, engine::AssetLoaderError> SpeciesAssetLoader::load(engine::Reader& reader,
                                                                              const engine::NoSettings&,
                                                                              engine::LoadContext& context) const {
    auto asset = load_species_asset(source_, reader, context);
    if (!asset)
        return tl::unexpected(asset_source::asset_loader_error(std::move(asset.error())));
    return std::move(*asset);
}

}  // namespace kelvane_game_assets::species
