// The presentation files a world definition names: textures, models and their scenes, particle effects and actor
// manifests, each resolved to a path and keyed by a dependency id, so that records can hold ids and the files
// load only when first asked for. The last step of a world-definition load before the archive revision is stamped.
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

namespace kelvane_game_assets::world_definitions {

// The target of the missing-texture and missing-model warnings.
inline constexpr std::string_view kPresentationDependenciesLogTarget =
    "kelvane_game_assets::world_definitions::world_definition_asset_loading::presentation_dependencies";

// Manifest document key to the manifest document's path.
using ActorManifestPaths = std::map<std::string, std::string, std::less<>>;
// (referring document path, model reference) to the resolved model path, with slashes.
using ResolvedBinderModels = std::map<std::pair<std::string, std::string>, std::string>;

// (document path as the document holds it, lookup key of a file reference) for every token of every attribute
// value and first text child in the documents whose extension names an image, a model or a particle effect.
// Ordered by document path, then reference. Pure.
std::set<std::pair<std::string, std::string>> collect_presentation_file_references(
    std::span<const source_document::OrderedSourceDocument> documents);

// Fills the five path tables of the lowered definition (sorted by id, the first entry of each id kept) and leaves
// its archive revision absent. A texture or model found nowhere is a warning and gets no entry; a particle effect
// found nowhere fails with not found "{document} references missing particle effect {reference}". The shared path
// surface masks are added when some path definition is not elevated. Any thread; reads only.
tl::expected<WorldDefinitionAsset, kelvane_fpk::io::IoError> collect_presentation_dependencies(
    const asset_source::InstallationAssetSource& source, std::string_view main_document_path,
    std::span<const source_document::OrderedSourceDocument> documents, WorldDefinitionAsset definition,
    const ActorManifestPaths& actor_manifests, const ResolvedBinderModels& binder_models);

}  // namespace kelvane_game_assets::world_definitions
