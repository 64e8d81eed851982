#include "game-assets/world_definitions/world_definition_load_queue.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/tasks/task_pool.hpp"
#include "game-assets/world_definitions/world_definition_asset_set_state_and_borrowing_queries.hpp"

namespace kelvane_game_assets::world_definitions {

namespace load_queue_detail {

struct IndexedHandle {
    std::uint64_t position = 0;
    WorldDefinitionHandle handle;
};

// What one run's workers and its collector share. Each worker appends only to its own result list.
struct LoadQueueRun {
    std::shared_ptr<const std::vector<std::string>> documents;
    std::uint64_t total = 0;
    std::atomic<std::uint64_t> next{0};
    std::shared_ptr<std::atomic<std::uint64_t>> completed;
    std::optional<engine::AssetServer> server;
    std::atomic<bool> cancelled{false};
    std::array<std::vector<IndexedHandle>, kWorldDefinitionLoadWorkers> worker_results;
    std::atomic<std::size_t> workers_running{kWorldDefinitionLoadWorkers};

    std::mutex result_mutex;
    std::optional<std::vector<WorldDefinitionHandle>> result;
    std::atomic<bool> finished{false};
};

namespace {

void run_worker_step(const std::shared_ptr<LoadQueueRun>& run, std::size_t worker);

// Queues a worker's next step on the I/O pool.
void queue_worker_step(std::shared_ptr<LoadQueueRun> run, std::size_t worker) {
    engine::IoTaskPool::get().spawn([run = std::move(run), worker] { run_worker_step(run, worker); }).detach();
}

// One requested document. Its load has ended once both the guard has been released and the request has returned
// the handle; whichever comes second moves the worker on. Only a weak share of the run is kept here: the asset
// server holds the guard, and a cancelled run must not be kept alive by it.
struct PendingDocument {
    std::weak_ptr<LoadQueueRun> run;
    std::size_t worker = 0;
    std::uint64_t position = 0;
    WorldDefinitionHandle handle;
    std::atomic<int> arrivals{0};

    void arrive() {
        if (arrivals.fetch_add(1, std::memory_order_acq_rel) != 1)
            return;
        std::shared_ptr<LoadQueueRun> owner = run.lock();
        if (!owner || owner->cancelled.load(std::memory_order_acquire))
            return;
        owner->completed->fetch_add(1, std::memory_order_relaxed);
        owner->worker_results[worker].push_back(IndexedHandle{position, std::move(handle)});
        queue_worker_step(std::move(owner), worker);
    }
};

// Handed to the asset server with the request; the server releases it when the load it started has ended.
struct LoadEndGuard {
    std::shared_ptr<PendingDocument> pending;
    ~LoadEndGuard() { pending->arrive(); }
};

// The collector: the workers' results in worker order, sorted by position, positions dropped.
void collect_world_definition_loads(LoadQueueRun& run) {
    std::vector<IndexedHandle> merged;
    merged.reserve(run.total);
    for (auto& result : run.worker_results) {
        std::move(result.begin(), result.end(), std::back_inserter(merged));
        result.clear();
    }
    std::sort(merged.begin(), merged.end(),
              [](const IndexedHandle& a, const IndexedHandle& b) { return a.position < b.position; });
    std::vector<WorldDefinitionHandle> handles;
    handles.reserve(merged.size());
    for (IndexedHandle& entry : merged)
        handles.push_back(std::move(entry.handle));
    {
        std::lock_guard lock(run.result_mutex);
        run.result = std::move(handles);
    }
    run.documents.reset();
    run.server.reset();
    run.finished.store(true, std::memory_order_release);
}

// A worker takes the next free position and requests that document; past the end it finishes, and the last
// worker to finish runs the collector.
void run_worker_step(const std::shared_ptr<LoadQueueRun>& run, std::size_t worker) {
    if (run->cancelled.load(std::memory_order_acquire))
        return;
    const std::uint64_t position = run->next.fetch_add(1, std::memory_order_relaxed);
    if (position >= run->total) {
        if (run->workers_running.fetch_sub(1, std::memory_order_acq_rel) == 1)
            collect_world_definition_loads(*run);
        return;
    }
    auto pending = std::make_shared<PendingDocument>();
    pending->run = run;
    pending->worker = worker;
    pending->position = position;
    auto guard = std::make_shared<LoadEndGuard>(LoadEndGuard{pending});
    WorldDefinitionHandle handle =
        run->server->load_acquire<WorldDefinitionAsset>((*run->documents)[position], std::move(guard));
    pending->handle = std::move(handle);
    pending->arrive();
}

}  // namespace
}  // namespace load_queue_detail

WorldDefinitionLoadTask::WorldDefinitionLoadTask(std::shared_ptr<load_queue_detail::LoadQueueRun> run)
    : run_(std::move(run)) {}

WorldDefinitionLoadTask& WorldDefinitionLoadTask::operator=(WorldDefinitionLoadTask&& other) noexcept {
    if (this != &other) {
        cancel();
        run_ = std::move(other.run_);
    }
    return *this;
}

WorldDefinitionLoadTask::~WorldDefinitionLoadTask() {
    cancel();
}

void WorldDefinitionLoadTask::cancel() noexcept {
    if (run_)
        run_->cancelled.store(true, std::memory_order_release);
    run_.reset();
}

std::optional<std::vector<WorldDefinitionHandle>> WorldDefinitionLoadTask::poll() {
    if (!run_ || !run_->finished.load(std::memory_order_acquire))
        return std::nullopt;
    std::lock_guard lock(run_->result_mutex);
    return std::exchange(run_->result, std::nullopt);
}

void start_world_definition_load_queue(WorldDefinitions& set, std::vector<std::string> documents,
                                       const engine::AssetServer& server, std::uint64_t revision) {
    auto run = std::make_shared<load_queue_detail::LoadQueueRun>();
    set.set_ready = false;
    set.documents_total = documents.size();
    run->total = documents.size();
    run->completed = std::make_shared<std::atomic<std::uint64_t>>(0);
    set.documents_completed = run->completed;
    run->documents = std::make_shared<const std::vector<std::string>>(std::move(documents));
    run->server.emplace(server);
    for (std::size_t worker = 0; worker < kWorldDefinitionLoadWorkers; ++worker)
        load_queue_detail::queue_worker_step(run, worker);
    // Replacing the task cancels an earlier run still in flight.
    set.load_task.emplace(std::move(run));
    set.loaded_revision = revision;
    set.load_in_flight = true;
}

}  // namespace kelvane_game_assets::world_definitions
