// An asset source held in memory: files put in by code (tests, built-in assets). Folders exist implicitly as the
// parents of files. While the asset server watches it, every insert and removal is reported as a change.
//
//     engine::MemoryAssetSource memory;
//     memory.insert("text/a.txt", "hello");
//     engine::register_asset_source(app, engine::AssetSourceId(), memory.builder());
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/asset/asset_source.hpp"

namespace engine {

// Copies share one set of files. Every method may be called from any thread.
class MemoryAssetSource {
public:
    MemoryAssetSource();

    // Stores the bytes at `path` (normalised as a source-relative path), replacing any there. False, storing
    // nothing, when the path is not a relative file path. Reports Added, or Modified for a replacement.
    bool insert(std::string_view path, std::vector<std::byte> bytes) const;
    bool insert(std::string_view path, std::string_view text) const;
    // Stores the metadata file of `path`; not reported as a change.
    bool insert_meta(std::string_view path, std::vector<std::byte> bytes) const;
    // Removes the file at `path`; false when there was none. Reports Removed.
    bool remove(std::string_view path) const;
    bool contains(std::string_view path) const;

    std::unique_ptr<AssetReader> reader() const;
    // A builder whose reader reads these files and whose watcher reports their changes.
    AssetSourceBuilder builder() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
