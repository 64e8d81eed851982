// Archetype storage: every entity with the same set of component types lives in one archetype, each component type
// in a contiguous column with its added and changed ticks beside it, so queries iterate dense arrays.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ecs/component.hpp"

namespace engine {

using ArchetypeId = std::uint32_t;

class Column {
public:
    explicit Column(const ComponentInfo* info);
    Column(Column&& other) noexcept;
    Column& operator=(Column&&) = delete;
    Column(const Column&) = delete;
    ~Column();

    std::size_t size() const { return len_; }
    void* get(std::size_t row) { return data_ + row * size_; }
    const void* get(std::size_t row) const { return data_ + row * size_; }
    std::byte* data() { return data_; }
    Tick* added_ticks() { return added_; }
    Tick* changed_ticks() { return changed_; }
    const ComponentInfo& info() const { return *info_; }

    // Appends by relocating *value (which is left destroyed).
    void push_relocate(void* value, Tick added, Tick changed) {
        if (len_ == capacity_)
            grow(len_ + 1);
        if (size_ > 0)
            relocate_one(data_ + len_ * size_, static_cast<std::byte*>(value));
        else if (!trivially_destructible_)
            info_->destroy(value);
        added_[len_] = added;
        changed_[len_] = changed;
        ++len_;
    }
    // Destroys the value at row and fills the hole with the last row.
    void swap_remove_destroy(std::size_t row) {
        if (!trivially_destructible_)
            info_->destroy(get(row));
        swap_remove_forget(row);
    }
    // Relocates the value at row to the end of dst (with its ticks) and fills the hole with the last row.
    void swap_remove_relocate_to(std::size_t row, Column& dst) {
        dst.push_relocate(get(row), added_[row], changed_[row]);
        swap_remove_forget(row);
    }
    // Removes the row without destroying the value (it was relocated elsewhere) and fills the hole.
    void swap_remove_forget(std::size_t row) {
        std::size_t last = len_ - 1;
        if (row != last) {
            if (size_ > 0)
                relocate_one(data_ + row * size_, data_ + last * size_);
            added_[row] = added_[last];
            changed_[row] = changed_[last];
        }
        --len_;
    }
    void reserve(std::size_t n);

private:
    void grow(std::size_t min_capacity);
    // Trivially copyable values are copied with a fixed-size copy for the common sizes.
    void relocate_one(std::byte* dst, std::byte* src) {
        if (!trivially_relocatable_) {
            info_->relocate(dst, src);
            return;
        }
        switch (copy_size_) {
            case 0:
                break;
            case 1:
                std::memcpy(dst, src, 1);
                break;
            case 2:
                std::memcpy(dst, src, 2);
                break;
            case 4:
                std::memcpy(dst, src, 4);
                break;
            case 8:
                std::memcpy(dst, src, 8);
                break;
            case 12:
                std::memcpy(dst, src, 12);
                break;
            case 16:
                std::memcpy(dst, src, 16);
                break;
            case 24:
                std::memcpy(dst, src, 24);
                break;
            case 32:
                std::memcpy(dst, src, 32);
                break;
            case 48:
                std::memcpy(dst, src, 48);
                break;
            case 64:
                std::memcpy(dst, src, 64);
                break;
            default:
                std::memcpy(dst, src, copy_size_);
                break;
        }
    }

    const ComponentInfo* info_;
    std::size_t size_ = 0;
    // Bytes copied per value: none for empty types, which still get a byte per row to point at.
    std::size_t copy_size_ = 0;
    bool trivially_relocatable_ = false;
    bool trivially_destructible_ = false;
    std::byte* data_ = nullptr;
    std::size_t len_ = 0;
    std::size_t capacity_ = 0;
    // The added and changed ticks of each row, in one allocation of 2 * capacity_.
    Tick* added_ = nullptr;
    Tick* changed_ = nullptr;
};

// A cached move between two archetypes differing by one component: the column pairs both have, the source column
// the target lacks (a removal) or the target column the source lacks (an addition).
struct Transition {
    ArchetypeId to = 0;
    std::vector<std::pair<Column*, Column*>> kept;
    Column* dropped = nullptr;
    Column* added = nullptr;
};

class Archetype {
public:
    Archetype(ArchetypeId id, std::vector<ComponentId> components,
              const std::vector<std::unique_ptr<ComponentInfo>>& infos);

    ArchetypeId id() const { return id_; }
    const std::vector<ComponentId>& components() const { return components_; }
    const std::vector<Entity>& entities() const { return entities_; }
    std::vector<Entity>& entities() { return entities_; }
    std::size_t size() const { return entities_.size(); }

    bool has(ComponentId c) const { return column_index(c) >= 0; }
    int column_index(ComponentId c) const { return c < column_of_.size() ? column_of_[c] : -1; }
    Column& column(int index) { return columns_[static_cast<std::size_t>(index)]; }
    Column* find_column(ComponentId c) {
        int i = column_index(c);
        return i < 0 ? nullptr : &columns_[static_cast<std::size_t>(i)];
    }
    std::vector<Column>& columns() { return columns_; }

    // Cached transitions to the archetype with one component more or less, indexed by component id; null until
    // first used. The world owns them.
    const Transition* add_edge(ComponentId c) const { return c < add_edges_.size() ? add_edges_[c] : nullptr; }
    const Transition* remove_edge(ComponentId c) const { return c < remove_edges_.size() ? remove_edges_[c] : nullptr; }
    void set_add_edge(ComponentId c, const Transition* t) { set_edge(add_edges_, c, t); }
    void set_remove_edge(ComponentId c, const Transition* t) { set_edge(remove_edges_, c, t); }

    // The hooks present among the components, as a mask of ComponentInfo::kOn… bits; refreshed when hooks are
    // installed (the world counts installations).
    std::uint8_t hook_mask(std::uint64_t hooks_version) {
        if (hooks_version_ != hooks_version) {
            hook_mask_ = 0;
            for (const Column& c : columns_)
                hook_mask_ |= c.info().hook_mask;
            hooks_version_ = hooks_version;
        }
        return hook_mask_;
    }

private:
    static void set_edge(std::vector<const Transition*>& edges, ComponentId c, const Transition* t) {
        if (c >= edges.size())
            edges.resize(c + 1, nullptr);
        edges[c] = t;
    }

    ArchetypeId id_;
    std::vector<const Transition*> add_edges_;
    std::vector<const Transition*> remove_edges_;
    std::uint64_t hooks_version_ = UINT64_MAX;
    std::uint8_t hook_mask_ = 0;
    std::vector<ComponentId> components_;
    std::vector<int> column_of_;
    std::vector<Column> columns_;
    std::vector<Entity> entities_;
};

}  // namespace engine
