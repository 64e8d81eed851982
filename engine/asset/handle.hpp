// Handles: how code holds on to an asset. A strong handle keeps its asset alive; copies share one reference
// count, and when the last copy goes the drop is reported so that the asset is released on the main thread
// (Unused, then Removed). A weak handle is only an id. Handles may be copied and dropped on any thread.
//
//     engine::Handle<Mesh> rock = server->load<Mesh>("models/rock.mesh");   // strong
//     engine::Handle<Mesh> peek = rock.clone_weak();                         // weak
//     inline const auto kWhite = engine::Handle<Image>::weak(engine::AssetId<Image>::uuid(0x1, 0x2));
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/asset_id.hpp"
#include "engine/asset/asset_path.hpp"

namespace engine {

class AssetHandleProvider;

namespace detail {
// The shared part of a strong handle; its destruction is the drop of the last copy.
struct StrongHandleData {
    UntypedAssetId id;
    std::optional<AssetPath> path;
    std::shared_ptr<AssetHandleProvider> provider;

    StrongHandleData(UntypedAssetId i, std::optional<AssetPath> p, std::shared_ptr<AssetHandleProvider> owner)
        : id(std::move(i)), path(std::move(p)), provider(std::move(owner)) {}
    StrongHandleData(const StrongHandleData&) = delete;
    StrongHandleData& operator=(const StrongHandleData&) = delete;
    ~StrongHandleData();
};
}  // namespace detail

// The slot ids and dropped handles of one asset type, shared by its storage and the asset server. Every method
// may be called from any thread.
class AssetHandleProvider : public std::enable_shared_from_this<AssetHandleProvider> {
public:
    AssetHandleProvider(TypeId type, std::string type_name);

    TypeId type() const { return type_; }
    const std::string& type_name() const { return type_name_; }

    // A slot id nobody else holds: a released slot with its generation raised, else a new slot.
    AssetIndex reserve();
    // Gives a live slot back once its asset was removed; its next id has the next generation. Releasing an id
    // that is not live does nothing.
    void release(AssetIndex index);
    // Whether `index` is handed out and not released: the ids a storage accepts.
    bool is_live(AssetIndex index) const;

    std::shared_ptr<const detail::StrongHandleData> make_strong(UntypedAssetId id, std::optional<AssetPath> path);

    void report_drop(UntypedAssetId id);
    // The ids whose last strong handle went since the previous call, in drop order.
    std::vector<UntypedAssetId> take_dropped();

private:
    TypeId type_;
    std::string type_name_;
    mutable std::mutex mutex_;
    // Per slot: the generation of its current (or next) id, and whether it waits in `free_`.
    std::vector<std::uint32_t> generations_;
    std::vector<bool> released_;
    std::vector<std::uint32_t> free_;
    std::vector<UntypedAssetId> dropped_;
};

template <class T>
class Handle;

// A handle of any asset type.
class UntypedHandle {
public:
    UntypedHandle() = default;
    explicit UntypedHandle(std::shared_ptr<const detail::StrongHandleData> strong)
        : strong_(std::move(strong)), id_(strong_->id) {}
    static UntypedHandle weak(UntypedAssetId id) {
        UntypedHandle h;
        h.id_ = std::move(id);
        return h;
    }

    const UntypedAssetId& id() const { return id_; }
    bool is_strong() const { return strong_ != nullptr; }
    bool is_weak() const { return strong_ == nullptr; }
    // The path the handle was loaded from; nullptr for weak handles and assets added by code.
    const AssetPath* path() const { return strong_ && strong_->path ? &*strong_->path : nullptr; }
    UntypedHandle clone_weak() const { return weak(id_); }

    // The typed handle (sharing the count), or none when the handle belongs to another type.
    template <class T>
    std::optional<Handle<T>> typed() const;

    friend bool operator==(const UntypedHandle& a, const UntypedHandle& b) { return a.id_ == b.id_; }

private:
    std::shared_ptr<const detail::StrongHandleData> strong_;
    UntypedAssetId id_;
};

template <class T>
class Handle {
public:
    // A weak handle to an id no asset is stored under.
    Handle() = default;
    explicit Handle(std::shared_ptr<const detail::StrongHandleData> strong)
        : strong_(std::move(strong)), id_(*strong_->id.template typed<T>()) {}
    static Handle weak(AssetId<T> id) {
        Handle h;
        h.id_ = id;
        return h;
    }

    AssetId<T> id() const { return id_; }
    operator AssetId<T>() const { return id_; }
    bool is_strong() const { return strong_ != nullptr; }
    bool is_weak() const { return strong_ == nullptr; }
    const AssetPath* path() const { return strong_ && strong_->path ? &*strong_->path : nullptr; }
    Handle clone_weak() const { return weak(id_); }
    UntypedHandle untyped() const { return strong_ ? UntypedHandle(strong_) : UntypedHandle::weak(id_.untyped()); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

private:
    friend class UntypedHandle;
    std::shared_ptr<const detail::StrongHandleData> strong_;
    AssetId<T> id_;
};

template <class T>
std::optional<Handle<T>> UntypedHandle::typed() const {
    auto id = id_.typed<T>();
    if (!id)
        return std::nullopt;
    if (strong_)
        return Handle<T>(strong_);
    return Handle<T>::weak(*id);
}

}  // namespace engine
