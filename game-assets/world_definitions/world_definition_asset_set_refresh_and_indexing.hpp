// The two systems that keep the active world-definition set in step with the installed archives: the refresh starts
// a load-queue run whenever the archive revision changes (reloading in place the documents read from an older
// archive set), and the indexing runs the set builder once per frame.
#pragma once

#include "engine/app/app.hpp"
#include "engine/asset/asset_events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"

namespace kelvane_game_assets::world_definitions {

// Once per change of the archive revision (and before the first set): builds the document list, begins again the
// loads of listed documents still under way (they began under older archives), asks the asset server to reload the
// loaded documents of an older revision that are still documents, and starts a load-queue run. With the revision
// unchanged it writes nothing.
void refresh_world_definition_asset_set(engine::Res<asset_source::InstallationAssetSource> installation,
                                        engine::Res<engine::AssetServer> server,
                                        engine::Res<engine::Assets<WorldDefinitionAsset>> documents,
                                        engine::ResMut<WorldDefinitions> set);

// Runs the set builder; marks the set changed only when the builder wrote it.
void index_world_definition_asset_set(
    engine::Res<engine::AssetServer> server, engine::Res<engine::Assets<WorldDefinitionAsset>> documents,
    engine::MessageReader<engine::AssetLoadFailedEvent<WorldDefinitionAsset>> failures,
    engine::ResMut<WorldDefinitions> set);

}  // namespace kelvane_game_assets::world_definitions
