// The state that the asset server's copies, its load tasks and load contexts share: sources, asset types, loaders,
// the records of known assets, and the queues of finished loads and source changes. One lock guards the records,
// types and loaders; it is never held while a loader runs, a source reads, or the world is touched.
#pragma once

#include <cstdint>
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
};

class AssetServerShared : public std::enable_shared_from_this<AssetServerShared> {
public:
    // Builds each source's reader, and its watcher when `watch` is set.
    static std::shared_ptr<AssetServerShared> create(const AssetSourceBuilders& builders, bool watch);

    void register_type(AssetTypeOps ops);
    void register_loader(std::shared_ptr<const ErasedAssetLoader> loader);
    void preregister_loader(std::string name, TypeId asset_type, std::string asset_type_name,
                            std::vector<std::string> extensions);

    UntypedHandle load(TypeId type, std::string_view text, std::shared_ptr<const LoadRequest> request,
                       std::shared_ptr<void> guard);
    UntypedHandle load(TypeId type, const AssetPath& path, std::shared_ptr<const LoadRequest> request,
                       std::shared_ptr<void> guard);
    // The record of a sub-asset that a running load adds; made (Loading) when new.
    UntypedHandle labeled_handle(TypeId type, const AssetPath& path);
    void reload(const AssetPath& path);

    std::optional<LoadStates> load_states(const UntypedAssetId& id) const;
    std::optional<UntypedHandle> get_path_handle(TypeId type, const AssetPath& path);
    std::optional<UntypedHandle> get_id_handle(const UntypedAssetId& id);
    std::optional<AssetPath> get_path(const UntypedAssetId& id) const;
    std::shared_ptr<const AssetReader> reader(const AssetSourceId& id) const;
    bool watching() const { return watching_; }

    // ---- load tasks ----
    // Reads `path` and runs `loader` on this thread; `direct_chain` lists the direct loads this one runs inside.
    tl::expected<LoadOutput, AssetLoadError> run_load(const AssetPath& path, const ErasedAssetLoader& loader,
                                                      const LoadRequest* request, std::vector<AssetPath> direct_chain);
    // The registered loader for a direct load of `path` as `type`.
    tl::expected<std::shared_ptr<const ErasedAssetLoader>, AssetLoadError> direct_loader(TypeId type,
                                                                                         const AssetPath& path);

    // ---- main thread ----
    void apply(World& world);

private:
    explicit AssetServerShared(bool watch);

    // What applying a batch does to the world, gathered under the lock and done after it.
    struct Effects;

    // Stops the program when the type is not registered, naming the path asked for.
    const AssetTypeOps& require_type(TypeId type, const AssetPath* path) const;
    const AssetTypeOps* find_type(TypeId type) const;
    AssetRecord& new_record(TypeId type, std::optional<AssetPath> path);
    UntypedHandle strong_handle(AssetRecord& record);
    UntypedHandle load_labeled(TypeId type, const AssetPath& path, std::shared_ptr<const LoadRequest> request,
                               std::shared_ptr<void>& guard);
    // Starts a new load of a file record (its previous load's result will be ignored).
    void start_load(AssetRecord& record, std::shared_ptr<void> guard);
    // Marks the record Loading and queues its failure for the next apply.
    void fail_later(AssetRecord& record, AssetLoadError error, std::shared_ptr<void> guard);
    void set_loading(AssetRecord& record, std::shared_ptr<void> guard);
    void spawn(const AssetRecord& record, std::shared_ptr<const ErasedAssetLoader> loader, std::uint64_t sequence);
    void push_result(LoadResult result);
    AssetLoadError no_loader_error(TypeId type, const AssetPath& path) const;
    AssetLoadError ambiguous_loader_error(const std::vector<TypeId>& types, const AssetPath& path) const;
    AssetLoadError missing_label_error(const AssetRecord& record) const;

    void handle_source_events();
    void handle_drops(World& world);
    void apply_results(World& world);
    // Stores one result's states; the records whose own state changed are appended to `changed`.
    void apply_result(LoadResult& result, Effects& effects, std::vector<UntypedAssetId>& changed);
    void fail_record(AssetRecord& record, std::shared_ptr<const AssetLoadError> error, Effects& effects);

    const bool watching_;
    std::vector<std::pair<AssetSourceId, std::shared_ptr<const AssetReader>>> sources_;
    std::vector<std::unique_ptr<AssetWatcher>> watchers_;
    std::shared_ptr<AssetSourceEventQueue> source_events_ = std::make_shared<AssetSourceEventQueue>();

    mutable std::mutex mutex_;
    std::vector<AssetTypeOps> types_;
    std::unordered_map<TypeId, std::size_t> type_index_;
    LoaderRegistry loaders_;
    AssetInfos infos_;
    std::uint64_t next_sequence_ = 0;

    std::mutex results_mutex_;
    std::vector<LoadResult> results_;
};

}  // namespace engine::detail
