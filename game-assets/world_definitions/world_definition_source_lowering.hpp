// Lowering of a world definition's gathered classic documents into world-definition records: the behaviour
// auxiliary documents of the request first, then the definition-bearing documents through the world-definition
// assembly, and the verdict whether the requested path is a world definition at all.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include <tl/expected.hpp>

#include "fpk/archive/archive_set.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/source_document/model_scene_label_index.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/lower/lowered_definition_fragment.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/presentation_dependencies.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

namespace kelvane_game_assets::world_definitions {

// The target of the lowering entry's warnings.
inline constexpr std::string_view kWorldDefinitionSourceLoweringLogTarget =
    "kelvane_game_assets::world_definitions::world_definition_source_lowering";

// What one world-definition load accumulates for its presentation: the model scenes of its actor manifests and
// starting-zoo entities, and the entity model references it could resolve.
struct WorldDefinitionPresentationDependencies {
    source_document::ModelSceneLabelIndex model_scenes;
    ResolvedBinderModels entity_models;
};

// The documents are of no kind the lowering handles.
struct UnsupportedWorldDefinitionSource {
    friend bool operator==(const UnsupportedWorldDefinitionSource&, const UnsupportedWorldDefinitionSource&) = default;
};

using LoweredWorldDefinition = std::variant<WorldDefinitionAsset, UnsupportedWorldDefinitionSource>;

// Whether the asset holds nothing at all: every list empty, every singleton and optional value absent.
bool world_definition_is_empty(const WorldDefinitionAsset& asset);

// The entry of world-definition lowering. `requested_path` is compared, with its ASCII capitals lowered and nothing
// else changed, with each document's lookup key. No documents, or an assembled definition that holds nothing (unless
// the request is an abstract typed binder), give the unsupported verdict. Failures are invalid data: the behaviour
// auxiliary errors rendered "{path}: {kind}" and joined with "; ", or the assembly's "{path}:{start}..{end}:
// {message}". A broken fossil-finding mode in the set's modes document fails only a request of that document: any
// other request logs a warning (fields `path`, `error`) and lowers without it.
tl::expected<LoweredWorldDefinition, kelvane_fpk::io::IoError> lower_world_definition_source(
    std::span<const source_document::OrderedSourceDocument> documents,
    const lower::ModelSceneTable& resolved_model_scenes, std::string_view requested_path,
    std::array<std::uint64_t, 2> catalogue_source);

// The loader's service: the model scenes it resolved become the lowering's scene table (keys in normal key form),
// and the winning archive entry, when there is one, the catalogue source of every catalogue row.
tl::expected<LoweredWorldDefinition, kelvane_fpk::io::IoError> lower_world_definition_sources(
    std::span<const source_document::OrderedSourceDocument> documents,
    WorldDefinitionPresentationDependencies& dependencies, std::string_view source_path,
    std::optional<kelvane_fpk::archive::ArchiveEntryPosition> winner);

}  // namespace kelvane_game_assets::world_definitions
