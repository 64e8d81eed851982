// The set builder: finishes a load-queue run once every listed document has loaded (or failed) for the current
// archive revision, and outside a run rebuilds the indexes whenever the document collection changes. A rebuild is
// complete: the record, singleton and unlock-target indexes, the catalogue order and the path width step are built
// from scratch from the listed documents and replace the previous ones.
#pragma once

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"

namespace kelvane_game_assets::world_definitions {

// Whether a load-failure message for `id` counts: its id resolves to a present document that carries an archive
// revision (a reload that failed and left the previous contents in place).
bool world_definition_load_failure_counts(const engine::Assets<WorldDefinitionAsset>& documents,
                                          engine::AssetId<WorldDefinitionAsset> id);

// One run of the set builder. Outside a load-queue run it rebuilds only when `documents_changed` or
// `failure_counted`; during one it polls the collector once, then waits until every listed document has finished
// loading and carries `loaded_revision`, and rebuilds. A listed document whose load (or reload) failed is finished
// and is not waited for: the set is built without it and the failure is logged. Returns whether it changed `set`.
// Main schedule.
bool build_world_definition_set(const engine::AssetServer& server,
                                const engine::Assets<WorldDefinitionAsset>& documents, bool documents_changed,
                                bool failure_counted, WorldDefinitions& set);

// The rebuild itself: indexes, catalogue order, path width step, pruning of `document_handles`, catalogue revision,
// and the ready flags. Main schedule.
void rebuild_world_definition_indexes(const engine::AssetServer& server,
                                      const engine::Assets<WorldDefinitionAsset>& documents, WorldDefinitions& set);

// Inserts every index key and singleton key that one document answers for, with a copy of its handle; an existing
// entry for the same key is replaced.
void index_world_definition_document(const WorldDefinitionAsset& document, const WorldDefinitionHandle& handle,
                                     WorldDefinitionRecordIndex& records, WorldDefinitionSingletonIndex& singletons);

}  // namespace kelvane_game_assets::world_definitions
