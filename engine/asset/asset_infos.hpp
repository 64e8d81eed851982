// The asset server's bookkeeping of the assets it knows: one record per id with its path, load states, dependency
// edges and the request it was loaded with, and the indexes from paths to records. Not thread-safe: the server
// uses it under its own lock.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

struct AssetRecord {
    UntypedAssetId id;
    // None for a request whose path text was malformed.
    std::optional<AssetPath> path;
    // The shared count of the strong handles, while any exists.
    std::weak_ptr<const StrongHandleData> handle;

    LoadState load;
    LoadState dependencies;
    LoadState recursive;

    std::vector<UntypedAssetId> dependency_ids;
    // Keeps the dependencies (and for a file, its sub-assets) alive while this record is.
    std::vector<UntypedHandle> dependency_handles;
    std::unordered_set<UntypedAssetId> dependants;
    std::vector<AssetPath> loader_dependencies;

    // Loads of a file (a path without label): the latest load's number, the request, the guards held until the
    // load ends, and the labelled records asked for while it runs.
    std::uint64_t generation = 0;
    std::shared_ptr<const LoadRequest> request;
    std::vector<std::shared_ptr<void>> guards;
    std::vector<UntypedAssetId> label_requests;

    // A labelled record asked for by path: keeps its file's load alive until that load ends.
    UntypedHandle file_hold;
};

class AssetInfos {
public:
    AssetRecord* find(const UntypedAssetId& id);
    const AssetRecord* find(const UntypedAssetId& id) const;
    // A new record, indexed by its path (when it has one) and asset type.
    AssetRecord& create(UntypedAssetId id, std::optional<AssetPath> path);
    AssetRecord* find_path(const AssetPath& path, TypeId type);
    // The records of the file `path` (without label), of any type, in creation order.
    const std::vector<UntypedAssetId>& files_at(const AssetPath& path) const;
    // The records whose last load read `path` besides their own file.
    std::vector<UntypedAssetId> readers_of(const AssetPath& path) const;

    // Replaces the record's dependencies; the handles it held go to `released`.
    void set_dependencies(AssetRecord& record, std::vector<UntypedHandle> handles,
                          std::vector<UntypedHandle>& released);
    void set_loader_dependencies(AssetRecord& record, std::vector<AssetPath> paths);

    // Removes the record and its index entries; the handles and guards it held go to the outputs.
    void erase(const UntypedAssetId& id, std::vector<UntypedHandle>& released,
               std::vector<std::shared_ptr<void>>& guards);

    // Recomputes the dependency states upward from `changed`, the records whose own load state changed. Records
    // whose recursive state became Loaded are appended to `became_loaded`, in the order they settled.
    void propagate(const std::vector<UntypedAssetId>& changed, std::vector<UntypedAssetId>& became_loaded);

    std::size_t size() const { return records_.size(); }

private:
    struct PathKey {
        AssetPath path;
        TypeId type;
        friend bool operator==(const PathKey&, const PathKey&) = default;
    };
    struct PathKeyHash {
        std::size_t operator()(const PathKey& k) const { return std::hash<AssetPath>{}(k.path) * 31 + k.type; }
    };

    void recompute(AssetRecord& record) const;

    std::unordered_map<UntypedAssetId, AssetRecord> records_;
    std::unordered_map<PathKey, UntypedAssetId, PathKeyHash> by_path_;
    std::unordered_map<AssetPath, std::vector<UntypedAssetId>> files_;
    std::unordered_map<AssetPath, std::unordered_set<UntypedAssetId>> readers_;
};

}  // namespace engine::detail
