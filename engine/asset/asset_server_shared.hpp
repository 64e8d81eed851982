// The state that the asset server's copies, its load tasks and load contexts share: sources, asset types, loaders,
// the records of known assets, and the queues of requests, load jobs, finished loads and source changes.
//
// A request costs its caller one short lock: the request table maps paths to ids and handles and queues what the
// server must do. The records, types and loaders are under the main lock, held by whoever settles the queued
// requests (the main thread each frame, a load task between loads, any query); it is never held while a loader
// runs, a source reads, or the world is touched. Lock order: main lock, then request table, then job queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/asset_infos.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/loader_registry.hpp"

namespace engine::detail {

struct LoadOutput {
    std::unique_ptr<ErasedAsset> value;
    LoadedParts parts;
};

// A finished load (or a request that failed at once), waiting for the main thread.
struct LoadResult {
    UntypedAssetId id;
    std::uint64_t generation = 0;
    // The request's place in request order; results are stored in this order.
    std::uint64_t sequence = 0;
    tl::expected<LoadOutput, AssetLoadError> outcome;
    // The paths the load read besides its own, whether it succeeded or not.
    std::vector<AssetPath> reads;
    std::shared_ptr<LoadTicket> ticket;
};

// A load to run on an I/O thread.
struct LoadJob {
    UntypedAssetId id;
    std::uint64_t generation = 0;
    std::uint64_t sequence = 0;
    AssetPath path;
    std::shared_ptr<const LoadRequest> request;
    std::shared_ptr<const ErasedAssetLoader> loader;
    std::shared_ptr<LoadTicket> ticket;
};

// A request queued by load(), settled under the main lock.
struct PendingRequest {
    UntypedAssetId id;
    // None for malformed path text; `malformed` then holds the error.
    std::optional<AssetPath> path;
    std::optional<AssetLoadError> malformed;
    std::shared_ptr<const LoadRequest> request;
    std::shared_ptr<void> guard;
    std::uint64_t sequence = 0;
};

class AssetServerShared : public std::enable_shared_from_this<AssetServerShared> {
public:
    // Builds each source's reader, and its watcher when `watch` is set.
    static std::shared_ptr<AssetServerShared> create(const AssetSourceBuilders& builders, bool watch);
    ~AssetServerShared();

    void register_type(AssetTypeOps ops);
    void register_loader(std::shared_ptr<const ErasedAssetLoader> loader);
    void preregister_loader(std::string name, TypeId asset_type, std::string asset_type_name,
                            std::vector<std::string> extensions);
    std::vector<AssetLoaderInfo> loaders();

    // A request: the handle at once, the work queued.
    UntypedHandle load(TypeId type, std::string_view text, std::shared_ptr<const LoadRequest> request,
                       std::shared_ptr<void> guard);
    UntypedHandle load(TypeId type, const AssetPath& path, std::shared_ptr<const LoadRequest> request,
                       std::shared_ptr<void> guard);
    // The record of a sub-asset that a running load adds; made (Loading) when new.
    UntypedHandle labeled_handle(TypeId type, const AssetPath& path);
    void reload(const AssetPath& path);

    std::optional<LoadStates> load_states(const UntypedAssetId& id);
    std::optional<UntypedHandle> get_path_handle(TypeId type, const AssetPath& path);
    std::optional<UntypedHandle> get_id_handle(const UntypedAssetId& id);
    std::optional<AssetPath> get_path(const UntypedAssetId& id);
    std::shared_ptr<const AssetReader> reader(const AssetSourceId& id) const;
    bool watching() const { return watching_; }

    // ---- load tasks ----
    // Reads `path` and runs `loader` on this thread. `direct_chain` lists the direct loads this one runs inside;
    // `label_root` is the file its sub-assets belong to; `reads` gets the paths the load read besides its own,
    // also when it fails.
    tl::expected<LoadOutput, AssetLoadError> run_load(const AssetPath& path, const ErasedAssetLoader& loader,
                                                      const LoadRequest* request, std::vector<AssetPath> direct_chain,
                                                      const AssetPath& label_root, std::vector<AssetPath>& reads,
                                                      const LoadTicket* ticket);
    // The registered loader for a direct load of `path` as `type`.
    tl::expected<std::shared_ptr<const ErasedAssetLoader>, AssetLoadError> direct_loader(TypeId type,
                                                                                         const AssetPath& path);

    // ---- main thread ----
    void apply(World& world);

private:
    explicit AssetServerShared(bool watch);

    // What the main lock's holder let go: released after the lock, since guards run their owners' code.
    struct Garbage {
        std::vector<UntypedHandle> handles;
        std::vector<std::shared_ptr<void>> guards;
        std::vector<std::shared_ptr<LoadTicket>> tickets;
        std::vector<LoadResult> results;
    };
    // Holds the main lock and settles the queued requests first; lets the garbage go after unlocking.
    class Locked;
    // What applying a batch does to the world, gathered under the lock and done after it.
    struct Effects;

    struct HandleEntry {
        std::optional<AssetPath> path;
        std::weak_ptr<const StrongHandleData> handle;
        // Whether the next request must be queued: the asset failed, or only a running load made it so far.
        bool forward = false;
    };
    struct PathKey {
        AssetPath path;
        TypeId type;
        friend bool operator==(const PathKey&, const PathKey&) = default;
    };
    struct PathKeyHash {
        std::size_t operator()(const PathKey& k) const { return std::hash<AssetPath>{}(k.path) * 31 + k.type; }
    };

    // ---- request table (its own lock) ----
    UntypedHandle request(TypeId type, std::optional<AssetPath> path, std::optional<AssetLoadError> malformed,
                          std::shared_ptr<const LoadRequest> load_request, std::shared_ptr<void> guard);
    // A strong handle to the entry of `id`, made again when its last one went; the table lock is held.
    UntypedHandle entry_handle(const UntypedAssetId& id, HandleEntry& entry);
    AssetHandleProvider& provider_of(TypeId type, const AssetPath* path);

    // ---- under the main lock ----
    void drain_requests();
    void settle(PendingRequest& pending);
    const AssetTypeOps* find_type(TypeId type) const;
    // The record of `path` as `type`, made (NotLoaded) with the table's id when new.
    AssetRecord& ensure_record(TypeId type, const AssetPath& path, bool made_by_load);
    AssetRecord* find_path(TypeId type, const AssetPath& path);
    UntypedHandle strong_handle(const UntypedAssetId& id);
    void set_forward(const UntypedAssetId& id);
    void set_load(AssetRecord& record, LoadState state);
    void load_labeled(AssetRecord& labeled, std::shared_ptr<const LoadRequest> request, std::shared_ptr<void> guard,
                      std::uint64_t sequence);
    // Starts a new load of a file record (its previous load's result will be ignored).
    void start_load(AssetRecord& record, std::shared_ptr<void> guard, std::uint64_t sequence);
    // Marks the record Loading and queues its failure for the next apply.
    void fail_later(AssetRecord& record, AssetLoadError error, std::shared_ptr<void> guard, std::uint64_t sequence);
    std::shared_ptr<LoadTicket> set_loading(AssetRecord& record, std::shared_ptr<void> guard);
    // Loads the files of `ids` again: file records themselves, sub-assets through their file.
    void reload_records(const std::vector<UntypedAssetId>& ids);
    // The file record a sub-asset belongs to, when one is known.
    AssetRecord* known_file(const AssetRecord& labeled);
    // When `labeled` is Loading only because its file's running load announced it, makes that load settle it (also
    // as a failure) and go on without the file's own handles. Whether it did.
    bool join_running_load(AssetRecord& labeled);
    void hold_file(AssetRecord& labeled, const AssetRecord& file);
    AssetLoadError no_loader_error(TypeId type, const AssetPath& path) const;
    AssetLoadError ambiguous_loader_error(const std::vector<TypeId>& types, const AssetPath& path) const;
    AssetLoadError missing_label_error(const AssetRecord& record) const;

    // ---- jobs ----
    void queue_job(LoadJob job);
    void run_jobs();
    void run_job(LoadJob& job);
    void push_result(LoadResult result);

    void handle_source_events();
    void handle_drops(World& world);
    // Lets go the loads of `record` that wait for a preregistered loader.
    void forget_waiting_loads(const AssetRecord& record);
    void apply_results(World& world);
    // Stores one result's states; the records whose own state changed are appended to `changed`.
    void apply_result(LoadResult& result, Effects& effects, std::vector<UntypedAssetId>& changed);
    void fail_record(AssetRecord& record, std::shared_ptr<const AssetLoadError> error, Effects& effects);
    void end_load(AssetRecord& record);
    // Gives the file's latest reads to its sub-assets that were asked for by `requests` or were stored by it before.
    void watch_file_reads(const AssetRecord& file, const std::vector<UntypedAssetId>& requests);

    const bool watching_;
    std::vector<std::pair<AssetSourceId, std::shared_ptr<const AssetReader>>> sources_;
    std::vector<std::unique_ptr<AssetWatcher>> watchers_;
    std::shared_ptr<AssetSourceEventQueue> source_events_ = std::make_shared<AssetSourceEventQueue>();
    std::atomic<std::uint64_t> next_sequence_{0};

    // Main lock.
    std::mutex mutex_;
    std::vector<AssetTypeOps> types_;
    std::unordered_map<TypeId, std::size_t> type_index_;
    LoaderRegistry loaders_;
    AssetInfos infos_;
    Garbage garbage_;

    // Request table.
    std::mutex table_mutex_;
    std::unordered_map<TypeId, std::shared_ptr<AssetHandleProvider>> providers_;
    std::unordered_map<UntypedAssetId, HandleEntry> entries_;
    std::unordered_map<PathKey, UntypedAssetId, PathKeyHash> by_path_;
    std::vector<PendingRequest> pending_;
    std::atomic<bool> has_pending_{false};

    // Job queue: loads wait here for one of at most `max_runners_` tasks that run them one after another.
    std::mutex jobs_mutex_;
    std::deque<LoadJob> jobs_;
    std::size_t runners_ = 0;
    std::size_t max_runners_ = 1;

    std::mutex results_mutex_;
    std::vector<LoadResult> results_;
};

}  // namespace engine::detail
