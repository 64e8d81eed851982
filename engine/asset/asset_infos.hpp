// The asset server's bookkeeping of the assets it knows: one record per id with its path, load states, dependency
// edges and the request it was loaded with, and the indexes from files to records. Not thread-safe: the server
// uses it under its own lock.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/asset/asset_path.hpp"
#include "engine/asset/handle.hpp"
#include "engine/asset/load_state.hpp"

namespace engine::detail {

// How an asset was asked for, kept so that a reload asks the same way.
struct LoadRequest {
    // Changes the loader's default settings; empty for the defaults.
    std::function<void(std::any&)> configure_settings;
    // The settings type `configure_settings` expects.
    TypeId settings_type = 0;
    std::string settings_type_name;
};

// Guards and cancellation of one load. The record holds it while the load is its current one; the load's task and
// result hold it until the load has ended, so its guards are let go only then.
struct LoadTicket {
    std::atomic<bool> cancelled{false};
    std::vector<std::shared_ptr<void>> guards;
};

struct AssetRecord {
    UntypedAssetId id;
    // None for a request whose path text was malformed.
    std::optional<AssetPath> path;

    LoadState load;
    LoadState dependencies;
    LoadState recursive;

    std::vector<UntypedAssetId> dependency_ids;
    // Keeps the dependencies (and for a file, its sub-assets) alive while this record is.
    std::vector<UntypedHandle> dependency_handles;
    // The records that depend on this one, each with this record's place in its dependency list.
    std::unordered_map<UntypedAssetId, std::uint32_t> dependants;
    std::vector<AssetPath> loader_dependencies;

    // The dependencies' states as counts, so that one dependency's change costs the same whatever their number:
    // places (in dependency_ids) of those whose own / recursive state failed, and how many are still loading.
    std::set<std::uint32_t> failed_direct;
    std::set<std::uint32_t> failed_below;
    std::uint32_t pending_direct = 0;
    std::uint32_t pending_below = 0;

    // Loads of a file (a path without label): the latest load's number, the request and the load's ticket, and
    // the labelled records asked for while it runs.
    std::uint64_t generation = 0;
    std::shared_ptr<const LoadRequest> request;
    std::shared_ptr<LoadTicket> ticket;
    std::vector<UntypedAssetId> label_requests;

    // A labelled record: keeps its file's load alive until that load ends; and the asset type and request its
    // file was last loaded with, to load the file again for a reload when nothing else keeps it.
    UntypedHandle file_hold;
    TypeId file_type = 0;
    std::shared_ptr<const LoadRequest> file_request;
};

class AssetInfos {
public:
    AssetRecord* find(const UntypedAssetId& id);
    const AssetRecord* find(const UntypedAssetId& id) const;
    // A new record (NotLoaded), indexed by its path when it has one.
    AssetRecord& create(UntypedAssetId id, std::optional<AssetPath> path);
    // The records of the file `path` (without label), of any type, in creation order.
    const std::vector<UntypedAssetId>& files_at(const AssetPath& path) const;
    // The labelled records of the file `path` (without label), in creation order.
    const std::vector<UntypedAssetId>& labels_at(const AssetPath& path) const;
    // The records whose last load read `path` besides their own file.
    std::vector<UntypedAssetId> readers_of(const AssetPath& path) const;

    // Sets the record's own state, keeping its dependants' counts; propagate() then settles the states above.
    void set_load(AssetRecord& record, LoadState state);
    // Replaces the record's dependencies; the handles it held go to `released`.
    void set_dependencies(AssetRecord& record, std::vector<UntypedHandle> handles,
                          std::vector<UntypedHandle>& released);
    void set_loader_dependencies(AssetRecord& record, std::vector<AssetPath> paths);

    // Removes the record and its index entries; the handles it held go to `released`.
    void erase(const UntypedAssetId& id, std::vector<UntypedHandle>& released);

    // Settles the dependency states of `changed` (the records whose own load state changed) and of everything
    // above them. Records whose recursive state became Loaded are appended to `became_loaded`, in the order they
    // settled.
    void propagate(const std::vector<UntypedAssetId>& changed, std::vector<UntypedAssetId>& became_loaded);

    std::size_t size() const { return records_.size(); }

private:
    // Adds (sign 1) or removes (sign -1) a dependency's states at `place` in the dependant's counts.
    void count(AssetRecord& dependant, std::uint32_t place, const LoadState& own, const LoadState& recursive, int sign);
    void set_recursive(AssetRecord& record, LoadState state);
    // The record's dependency states from its counts.
    void recompute(AssetRecord& record);
    // Records still waiting only on each other (cycles of loaded records and what hangs below them) become
    // recursively Loaded; returns them.
    std::vector<UntypedAssetId> settle_loaded_cycles(const std::vector<UntypedAssetId>& region);

    std::unordered_map<UntypedAssetId, AssetRecord> records_;
    std::unordered_map<AssetPath, std::vector<UntypedAssetId>> files_;
    std::unordered_map<AssetPath, std::vector<UntypedAssetId>> labels_;
    std::unordered_map<AssetPath, std::unordered_set<UntypedAssetId>> readers_;
};

}  // namespace engine::detail
