// The store of one asset type, kept as the world resource Assets<T>. Values live under slot ids (dense, in slot
// order) or UUID ids (for constant assets). Every change queues an AssetEvent<T>; the asset plugin sends the
// queued events as messages. A resource, so used from systems on the main thread:
//
//     void tint(engine::ResMut<engine::Assets<Material>> materials, engine::Res<Palette> palette) {
//         if (Material* m = materials.write().get_mut(palette->grass)) m->colour = palette->green;  // Modified
//     }
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/asset/asset_events.hpp"
#include "engine/asset/handle.hpp"

namespace engine {

template <class T>
class Assets {
public:
    explicit Assets(std::shared_ptr<AssetHandleProvider> provider) : provider_(std::move(provider)) {}

    // Stores `value` under a new slot id and returns a strong handle to it (no path). Queues Added.
    Handle<T> add(T value) {
        AssetId<T> id(provider_->reserve());
        insert(id, std::move(value));
        return Handle<T>(provider_->make_strong(id.untyped(), std::nullopt));
    }

    // Stores `value` under `id`: Added when the id held nothing, else Modified. False, storing nothing, for a slot
    // id that is not live (never handed out, or released after its handles went).
    bool insert(AssetId<T> id, T value) {
        bool existed = false;
        if (const AssetIndex* index = id.index()) {
            if (!provider_->is_live(*index))
                return false;
            if (index->index >= slots_.size())
                slots_.resize(index->index + 1);
            Slot& slot = slots_[index->index];
            existed = slot.value.has_value() && slot.generation == index->generation;
            if (!existed && slot.value)
                --size_;
            slot.generation = index->generation;
            slot.value = std::move(value);
        } else {
            auto [it, inserted] = by_uuid_.insert_or_assign(*id.uuid(), std::move(value));
            existed = !inserted;
        }
        if (!existed)
            ++size_;
        events_.push_back({existed ? AssetEventKind::Modified : AssetEventKind::Added, id});
        return true;
    }

    const T* get(AssetId<T> id) const { return find(*this, id); }
    bool contains(AssetId<T> id) const { return get(id) != nullptr; }

    // Mutable access; queues Modified when the asset exists.
    T* get_mut(AssetId<T> id) {
        T* value = find(*this, id);
        if (value)
            events_.push_back({AssetEventKind::Modified, id});
        return value;
    }

    // Takes the value out; queues Removed when there was one. The id stays valid for its handles.
    std::optional<T> remove(AssetId<T> id) {
        std::optional<T> out;
        if (T* value = find(*this, id)) {
            out = std::move(*value);
            if (const AssetIndex* index = id.index())
                slots_[index->index].value.reset();
            else
                by_uuid_.erase(*id.uuid());
            --size_;
            events_.push_back({AssetEventKind::Removed, id});
        }
        return out;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Calls fn(AssetId<T>, const T&) for slot ids in slot order, then UUID ids in UUID order.
    template <class F>
    void for_each(F&& fn) const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value)
                fn(AssetId<T>(AssetIndex{static_cast<std::uint32_t>(i), slots_[i].generation}), *slots_[i].value);
        for (const auto& [uuid, value] : by_uuid_)
            fn(AssetId<T>(uuid), value);
    }

    // The ids present, in the order of for_each.
    std::vector<AssetId<T>> ids() const {
        std::vector<AssetId<T>> out;
        out.reserve(size_);
        for_each([&](AssetId<T> id, const T&) { out.push_back(id); });
        return out;
    }

    // ---- used by the asset plugin and server ----
    void queue_event(AssetEvent<T> event) { events_.push_back(event); }
    std::vector<AssetEvent<T>> take_events() { return std::exchange(events_, {}); }
    // The last strong handle of `id` went: queues Unused, removes the value (Removed) and gives the slot back.
    // Does nothing for an id whose slot was given back already.
    void remove_dropped(AssetId<T> id) {
        const AssetIndex* index = id.index();
        if (!index || !provider_->is_live(*index))
            return;
        events_.push_back({AssetEventKind::Unused, id});
        remove(id);
        provider_->release(*index);
    }
    const std::shared_ptr<AssetHandleProvider>& provider() const { return provider_; }

private:
    struct Slot {
        std::uint32_t generation = 0;
        std::optional<T> value;
    };

    // The value under `id` in `self`, const or not.
    template <class Self>
    static auto find(Self& self, AssetId<T> id) -> decltype(&*self.slots_[0].value) {
        if (const AssetIndex* index = id.index()) {
            if (index->index >= self.slots_.size())
                return nullptr;
            auto& slot = self.slots_[index->index];
            return slot.value && slot.generation == index->generation ? &*slot.value : nullptr;
        }
        auto it = self.by_uuid_.find(*id.uuid());
        return it == self.by_uuid_.end() ? nullptr : &it->second;
    }

    std::shared_ptr<AssetHandleProvider> provider_;
    std::vector<Slot> slots_;
    std::map<AssetUuid, T> by_uuid_;
    std::size_t size_ = 0;
    std::vector<AssetEvent<T>> events_;
};

}  // namespace engine
