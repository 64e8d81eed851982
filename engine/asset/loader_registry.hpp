// The loaders the asset server knows: registered ones and reservations made by preregistration, chosen by asset
// type and extension. Loads that choose a reservation wait in it until the loader is registered. Not thread-safe:
// the server uses it under its own lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/asset/asset_id.hpp"
#include "engine/asset/asset_path.hpp"
#include "engine/asset/loader.hpp"

namespace engine::detail {

struct LoadTicket;

// A load that waits for a reserved loader.
struct WaitingLoad {
    UntypedAssetId id;
    std::uint64_t generation;
    std::uint64_t sequence;
    std::shared_ptr<LoadTicket> ticket;
};

struct LoaderSlot {
    std::string name;
    TypeId asset_type;
    std::string asset_type_name;
    std::vector<std::string> extensions;
    // Null while only reserved.
    std::shared_ptr<const ErasedAssetLoader> loader;
    std::vector<WaitingLoad> waiting;
};

class LoaderRegistry {
public:
    // Every loader and reservation, in the order each was first registered or reserved.
    const std::vector<std::unique_ptr<LoaderSlot>>& slots() const { return slots_; }

    // Registers a loader, completing its reservation when one was made under its name; returns the loads that
    // waited for it. Stops the program when the reservation was for another asset type.
    std::vector<WaitingLoad> add(std::shared_ptr<const ErasedAssetLoader> loader);
    void reserve(std::string name, TypeId asset_type, std::string asset_type_name, std::vector<std::string> extensions);

    // A file name's extensions are the texts after each of its dots but a leading one, longest first ("x.tar.gz":
    // "tar.gz", then "gz"); a name without any has the empty one. The longest claimed extension decides.

    // The loader for asset type `type` claiming the path's longest extension that it claims: the last registered
    // (or reserved) one.
    LoaderSlot* find(TypeId type, const AssetPath& path);
    // The asset types whose loaders claim the path's longest claimed extension, in the order of their first claim.
    std::vector<TypeId> types_claiming(const AssetPath& path) const;
    bool claims_extension(const AssetPath& path) const;

private:
    void index(std::size_t slot, bool reservation);

    std::vector<std::unique_ptr<LoaderSlot>> slots_;
    std::unordered_map<std::string, std::size_t> by_name_;
    std::map<std::pair<TypeId, std::string>, std::size_t, std::less<>> by_type_and_extension_;
    std::unordered_map<std::string, std::vector<TypeId>> types_by_extension_;
};

}  // namespace engine::detail
