// Keeps every behaviour document of the archives loaded while a world loads or plays: the refresh follows the
// archive set's overlay revision, the indexing rebuilds the lookup maps once every listed document has finished
// loading.
#pragma once

#include <string_view>

#include "engine/app/app.hpp"
#include "engine/asset/asset_events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/behavior/behavior_asset_types.hpp"

namespace kelvane_game_assets::behavior {

// Whether an archive path is a behaviour document: its file name's extension (after the last "." that does not
// begin the name) is "beh" or "tsk", ignoring ASCII case.
bool is_behavior_document_path(std::string_view path);

// When the overlay revision differs from `listed_revision`: loads every behaviour document of the listing,
// replaces `documents` (new handles taken before the old ones go) and clears `indexed_revision`.
void refresh_loaded_behavior_document_collection(engine::Res<asset_source::InstallationAssetSource> source,
                                                 engine::Res<engine::AssetServer> server,
                                                 engine::ResMut<LoadedBehaviorDocumentCollection> collection);

// Rebuilds both lookup maps after any behaviour-document event but Unused (clearing `indexed_revision` at once),
// or when `indexed_revision` differs from `listed_revision`; waits while a listed handle is weak or its document
// has neither loaded nor failed. Records are filed under their id and the stable ids of their trimmed name as
// written and ASCII lower-cased (a lower-case name thus twice under one key); names under the stable id of the
// trimmed, lower-cased name. Documents in list order, records in document order; failed documents add nothing.
void rebuild_loaded_behavior_document_collection(
    engine::Res<engine::AssetServer> server, engine::Res<engine::Assets<BehaviorDocumentAsset>> assets,
    engine::MessageReader<engine::AssetEvent<BehaviorDocumentAsset>> events,
    engine::ResMut<LoadedBehaviorDocumentCollection> collection);

}  // namespace kelvane_game_assets::behavior
