// Asset sources: where the bytes of asset paths come from. A source is registered by id as a builder that makes
// its reader (and, when the server watches for changes, its watcher). Paths handed to a source are the normalised,
// "/"-separated paths of AssetPath, relative to the source's root; sources may also be called directly, so each
// one checks what it is given.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/asset_path.hpp"
#include "engine/asset/reader.hpp"

namespace engine {

// The operations of one source. Every method may be called from any thread, concurrently.
class AssetReader {
public:
    virtual ~AssetReader() = default;
    // A stream over the bytes at `path`.
    virtual tl::expected<std::unique_ptr<Reader>, AssetReaderError> read(std::string_view path) const = 0;
    // A stream over the metadata file that belongs to `path`.
    virtual tl::expected<std::unique_ptr<Reader>, AssetReaderError> read_meta(std::string_view path) const = 0;
    // Whether `path` names a folder; any failure answers false.
    virtual bool is_directory(std::string_view path) const = 0;
    // The direct children of the folder `path` ("" is the root), as source-relative paths in path order.
    virtual tl::expected<std::vector<std::string>, AssetReaderError> read_directory(std::string_view path) const = 0;
};

enum class AssetSourceEventKind { Added, Modified, Removed };

// A change a source reports: a path (source-relative, as the source's reader takes it) appeared, changed or went.
struct AssetSourceEvent {
    AssetSourceEventKind kind;
    std::string path;

    friend bool operator==(const AssetSourceEvent&, const AssetSourceEvent&) = default;
};

namespace detail {
// Where watchers deliver changes; drained by the asset server on the main thread.
struct AssetSourceEventQueue {
    std::mutex mutex;
    std::vector<std::pair<AssetSourceId, AssetSourceEvent>> events;
};
}  // namespace detail

// Hands a source's changes to the asset server. Copies share the destination. May be called from any thread.
class AssetSourceEventSender {
public:
    AssetSourceEventSender(AssetSourceId source, std::weak_ptr<detail::AssetSourceEventQueue> queue)
        : source_(std::move(source)), queue_(std::move(queue)) {}

    // False when the asset server that asked for the changes is gone.
    bool send(AssetSourceEvent event) const;
    const AssetSourceId& source() const { return source_; }

private:
    AssetSourceId source_;
    std::weak_ptr<detail::AssetSourceEventQueue> queue_;
};

// Keeps a source reporting changes while it lives.
class AssetWatcher {
public:
    virtual ~AssetWatcher() = default;
};

// How the asset server makes a source: its reader, and optionally a watcher that reports changes through the
// sender it is given. A source without a watcher factory reports no changes.
struct AssetSourceBuilder {
    std::function<std::unique_ptr<AssetReader>()> reader;
    std::function<std::unique_ptr<AssetWatcher>(AssetSourceEventSender)> watcher;
};

// The sources registered before the asset plugin was added; the plugin builds the server from them. Registering
// a source afterwards stops the program (see register_asset_source in asset_plugin.hpp).
struct AssetSourceBuilders {
    std::vector<std::pair<AssetSourceId, AssetSourceBuilder>> builders;
    bool closed = false;

    // Registers or replaces the builder of `id`.
    void insert(AssetSourceId id, AssetSourceBuilder builder);
    const AssetSourceBuilder* find(const AssetSourceId& id) const;
};

}  // namespace engine
