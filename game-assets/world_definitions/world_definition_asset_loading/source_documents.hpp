// Gathers every classic document a world definition is lowered from: its root, the companions, the binder family
// documents, the rope test object, the bestiary entries, the viewing-area document and every document reached
// through source references, each read through the load context so that it becomes a dependency of the asset.
// The result is in dependency order (each document after the documents it depends on), with the archive revision
// that the authored binder type lookups relied on.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/load_context.hpp"
#include "fpk/io/io_error.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/source_document/source_document.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/authored_binder_type_index.hpp"

namespace kelvane_game_assets::world_definitions {

struct GatheredSourceDocuments {
    // Each lookup key once, in dependency order.
    std::vector<source_document::OrderedSourceDocument> documents;
    // Present when an authored binder type lookup contributed a document.
    std::optional<std::uint64_t> archive_revision;
};

// From a referring path or document key to the path texts it depends on.
using SourceDocumentEdges = std::map<std::string, std::set<std::string>>;

// Reads the path text through the load context (recording it as a dependency) and parses it under its relative
// source path. A read failure is kind other with the read's text; a parse failure is invalid data.
tl::expected<source_document::OrderedSourceDocument, kelvane_fpk::io::IoError> load_source_document(
    engine::LoadContext& context, std::string_view path_text);

// Appends `path` after everything it depends on (targets in ascending byte order, depth first); paths already in
// `seen` end the walk, so cycles terminate. Iterative, so long chains cannot exhaust the stack.
void append_dependency_order(const std::string& path, const SourceDocumentEdges& edges, std::set<std::string>& seen,
                             std::vector<std::string>& order);

// Gathers the sources of the root document. `root_path` is the asset path with slashes, letter case kept. The first
// failure ends the gathering: a document that cannot be read or parsed, a document reference that resolves to
// nothing (not found "{key} references missing source document {name}"), an authored binder type the index cannot
// resolve, the game context unreadable when a binder type is looked up, or binder lookups made at two archive
// revisions ("archive revision changed while resolving authored binder families" / "... references"). Blocking;
// runs on the loader's task.
tl::expected<GatheredSourceDocuments, kelvane_fpk::io::IoError> gather_world_definition_source_documents(
    source_document::OrderedSourceDocument root, const asset_source::InstallationAssetSource& source,
    AuthoredBinderTypeIndex& index, engine::LoadContext& context, std::string_view root_path);

}  // namespace kelvane_game_assets::world_definitions
