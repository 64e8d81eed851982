// Lowering of a world definition's gathered classic documents into world-definition records, with the
// presentation files the lowering itself resolves (actor manifest models, starting-zoo entity scenes).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include <tl/expected.hpp>

#include "fpk/archive/archive_set.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/source_document/model_scene_label_index.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/presentation_dependencies.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

namespace kelvane_game_assets::world_definitions {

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

// The lowered records of the documents (in dependency order, the root last among its dependencies), or the
// unsupported verdict. The record lowering is not built yet: every call fails with kind other, naming the source,
// so that no definition is ever made of invented records.
tl::expected<LoweredWorldDefinition, kelvane_fpk::io::IoError> lower_world_definition_sources(
    std::span<const source_document::OrderedSourceDocument> documents,
    WorldDefinitionPresentationDependencies& dependencies, std::string_view source_path,
    std::optional<kelvane_fpk::archive::ArchiveEntryPosition> winner);

}  // namespace kelvane_game_assets::world_definitions
