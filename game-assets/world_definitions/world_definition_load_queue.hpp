// Loads the world-definition documents of one archive revision in the background: four workers on the I/O pool,
// each with at most one document outstanding at the asset server, hand back one handle per document in the order
// of the document list.
//
// A worker never holds a pool thread while its document loads. It asks the asset server for the document with a
// guard and ends its pool task; the guard's release (when the load has ended, or at once when the request starts
// none) queues the worker's next step. The document loads themselves run on the same I/O pool, so a worker that
// blocked a thread for its load could take the very threads those loads wait for.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/handle.hpp"
#include "game-assets/world_definitions/world_definition_document_asset_and_demand_loaded_dependency_paths.hpp"

namespace kelvane_game_assets::world_definitions {

struct WorldDefinitions;

inline constexpr std::size_t kWorldDefinitionLoadWorkers = 4;

namespace load_queue_detail {
struct LoadQueueRun;
}

// The collector of one load-queue run: polled without waiting; dropping it cancels the run, whose remaining
// documents are then not requested and whose result never arrives. Move-only; one thread uses it at a time.
class WorldDefinitionLoadTask {
public:
    explicit WorldDefinitionLoadTask(std::shared_ptr<load_queue_detail::LoadQueueRun> run);
    WorldDefinitionLoadTask(WorldDefinitionLoadTask&&) noexcept = default;
    WorldDefinitionLoadTask& operator=(WorldDefinitionLoadTask&& other) noexcept;
    WorldDefinitionLoadTask(const WorldDefinitionLoadTask&) = delete;
    WorldDefinitionLoadTask& operator=(const WorldDefinitionLoadTask&) = delete;
    ~WorldDefinitionLoadTask();

    // Once every document's load has ended: the run's handles, element i for document i; then nothing again.
    // Never blocks.
    std::optional<std::vector<engine::Handle<WorldDefinitionAsset>>> poll();

private:
    void cancel() noexcept;

    std::shared_ptr<load_queue_detail::LoadQueueRun> run_;
};

// Starts a run over `documents` (paths in the default asset source): clears `set_ready`, records the run's total and
// a fresh completed counter, spawns the four workers, replaces (and so cancels) a run still in flight, records
// `revision` as `loaded_revision` and sets `load_in_flight`. Main schedule.
void start_world_definition_load_queue(WorldDefinitions& set, std::vector<std::string> documents,
                                       const engine::AssetServer& server, std::uint64_t revision);

}  // namespace kelvane_game_assets::world_definitions
