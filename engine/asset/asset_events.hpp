// Messages about assets. Each asset type has its own AssetEvent<T> and AssetLoadFailedEvent<T>; every failed load
// is also reported untyped.
#pragma once

#include <cstdint>

#include "engine/asset/asset_id.hpp"
#include "engine/asset/load_state.hpp"

namespace engine {

enum class AssetEventKind : std::uint8_t {
    Added,                   // a value was stored under an id that had none
    Modified,                // the value under an id was replaced or written
    Removed,                 // the value under an id was removed
    Unused,                  // the last strong handle of the id went; removal follows
    LoadedWithDependencies,  // the asset and everything it depends on, recursively, have loaded
};

template <class T>
struct AssetEvent {
    AssetEventKind kind;
    AssetId<T> id;

    friend bool operator==(const AssetEvent&, const AssetEvent&) = default;
};

template <class T>
struct AssetLoadFailedEvent {
    AssetId<T> id;
    AssetLoadError error;
};

struct UntypedAssetLoadFailedEvent {
    UntypedAssetId id;
    AssetLoadError error;
};

}  // namespace engine
