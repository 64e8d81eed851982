// Small world-definition documents built in code, and a document collection standing alone (no asset server), for
// the tests of the active set's indexes and lookups.
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/ecs/type_info.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_building.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace world_definitions_test {

using namespace kelvane_game_assets::world_definitions;

inline DefinitionId id(std::string_view name) {
    return kelvane_game_data::stable_id::stable_id_from_name(name);
}

inline SimulationTimingDefinition timing(std::uint16_t rate = 60) {
    SimulationTimingDefinition value;
    value.fixed_rate_hz = rate;
    value.ticks_per_zoo_day = 600;
    value.speed_multipliers = {{1, 1}, {2, 1}};
    return value;
}

// A document carrying the simulation timing, so that a set holding it can be borrowed.
inline WorldDefinitionAsset timing_document(std::uint16_t rate = 60) {
    WorldDefinitionAsset document;
    document.simulation_timing = timing(rate);
    return document;
}

// A collection of documents without an asset server, and a set that lists them in order and is indexed as the set
// builder indexes present documents.
class StandaloneDefinitionSet {
public:
    StandaloneDefinitionSet()
        : documents_(std::make_shared<engine::AssetHandleProvider>(engine::type_id<WorldDefinitionAsset>(),
                                                                   "WorldDefinitionAsset")) {}

    WorldDefinitionHandle add(WorldDefinitionAsset document) {
        WorldDefinitionHandle handle = documents_.add(std::move(document));
        set_.document_handles.push_back(handle);
        return handle;
    }
    void index() {
        set_.record_index.clear();
        set_.singleton_index.clear();
        for (const WorldDefinitionHandle& handle : set_.document_handles)
            if (const WorldDefinitionAsset* document = documents_.get(handle))
                index_world_definition_document(*document, handle, set_.record_index, set_.singleton_index);
    }
    std::optional<BorrowedWorldDefinitions> borrow() const { return borrow_ready_world_definitions(set_, documents_); }
    BorrowedWorldDefinitions view() const { return *borrow(); }

    WorldDefinitions& set() { return set_; }
    engine::Assets<WorldDefinitionAsset>& documents() { return documents_; }

private:
    engine::Assets<WorldDefinitionAsset> documents_;
    WorldDefinitions set_;
};

}  // namespace world_definitions_test
