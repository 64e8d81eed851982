#include "game-assets/species/species_asset_loading.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"
#include "game-assets/source_document/model_scene_label_index.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/source_document/source_element_searches.hpp"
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

tl::expected<OrderedSourceDocument, IoError> parse(std::string_view path, std::span<const std::byte> bytes) {
    auto document =
        source_document::parse_source_document(source_document::normalize_relative_source_path(path), bytes);
    if (!document)
        return tl::unexpected(IoError{IoErrorKind::InvalidData, document.error().display(), {}});
    return std::move(*document);
}

// Reads another document through the load context, so that it becomes a dependency, and parses it.
tl::expected<OrderedSourceDocument, IoError> read_dependency(engine::LoadContext& context, const std::string& path) {
    const auto bytes = context.read_asset_bytes(path);
    if (!bytes)
        return tl::unexpected(IoError{IoErrorKind::Other, bytes.error().text(), {}});
    return parse(path, *bytes);
}

}  // namespace

std::set<std::string> collect_actor_file_keys(const std::vector<OrderedSourceDocument>& documents) {
    std::set<std::string> keys;
    for (const OrderedSourceDocument& document : documents) {
        if (const auto* actor_file = document.root.attribute("actorfile"))
            if (!kelvane_fpk::text::trim_white_space(actor_file->view()).empty())
                keys.insert(source_document::normalized_source_path_string(
                    source_document::normalize_relative_source_path(actor_file->view())));
        for (const source_document::OrderedSourceElement& child : document.root.child_elements())
            source_document::collect_actor_file_references(child, keys);
    }
    return keys;
}

tl::expected<SpeciesAsset, IoError> load_species_asset(const asset_source::InstallationAssetSource& source,
                                                       engine::Reader& reader, engine::LoadContext& context) {
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(IoError{
            bytes.error().kind == engine::AssetReaderError::Kind::NotFound ? IoErrorKind::NotFound : IoErrorKind::Other,
            bytes.error().text(),
            {}});
    std::string species_path = context.path().path();
    std::replace(species_path.begin(), species_path.end(), '\\', '/');
    auto species_document = parse(species_path, *bytes);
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
    for (const std::string& actor_key : collect_actor_file_keys(documents)) {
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
        return tl::unexpected(engine::AssetLoaderError{std::move(asset.error().message)});
    return std::move(*asset);
}

}  // namespace kelvane_game_assets::species
