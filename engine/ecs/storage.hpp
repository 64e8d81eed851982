// Archetype storage: every entity with the same set of component types lives in one archetype, each component type
// in a contiguous column with its added and changed ticks beside it, so queries iterate dense arrays.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ecs/component.hpp"

namespace engine {

using ArchetypeId = std::uint32_t;

class Column {
public:
    explicit Column(const ComponentInfo* info) : info_(info) {}
    Column(Column&& other) noexcept;
    Column& operator=(Column&&) = delete;
    Column(const Column&) = delete;
    ~Column();

    std::size_t size() const { return len_; }
    void* get(std::size_t row) { return data_ + row * info_->size; }
    const void* get(std::size_t row) const { return data_ + row * info_->size; }
    std::byte* data() { return data_; }
    Tick* added_ticks() { return added_.data(); }
    Tick* changed_ticks() { return changed_.data(); }
    const ComponentInfo& info() const { return *info_; }

    // Appends by relocating *value (which is left destroyed).
    void push_relocate(void* value, Tick added, Tick changed);
    // Destroys the value at row and fills the hole with the last row.
    void swap_remove_destroy(std::size_t row);
    // Relocates the value at row to the end of dst (with its ticks) and fills the hole with the last row.
    void swap_remove_relocate_to(std::size_t row, Column& dst);
    // Removes the row without destroying the value (it was relocated elsewhere) and fills the hole.
    void swap_remove_forget(std::size_t row);
    void reserve(std::size_t n);

private:
    void grow(std::size_t min_capacity);
    void relocate_one(std::byte* dst, std::byte* src) {
        if (info_->trivially_relocatable)
            std::memcpy(dst, src, info_->size);
        else
            info_->relocate(dst, src);
    }

    const ComponentInfo* info_;
    std::byte* data_ = nullptr;
    std::size_t len_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Tick> added_;
    std::vector<Tick> changed_;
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

    // Cached transitions to the archetype with one component more or less.
    std::unordered_map<ComponentId, ArchetypeId> add_edges;
    std::unordered_map<ComponentId, ArchetypeId> remove_edges;

private:
    ArchetypeId id_;
    std::vector<ComponentId> components_;
    std::vector<int> column_of_;
    std::vector<Column> columns_;
    std::vector<Entity> entities_;
};

}  // namespace engine
