// Entity identities: an index into the world's entity table plus the generation of that slot, so a stale id
// is detected instead of aliasing a newer entity.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace engine {

struct Entity {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;

    // Never refers to a live entity; the value of a default-constructed id.
    static constexpr Entity placeholder() { return Entity{}; }
    constexpr bool is_placeholder() const { return index == UINT32_MAX; }

    constexpr std::uint64_t to_bits() const { return (std::uint64_t{generation} << 32) | index; }
    static constexpr Entity from_bits(std::uint64_t bits) {
        return Entity{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    }

    friend constexpr bool operator==(Entity, Entity) = default;
    friend constexpr auto operator<=>(Entity a, Entity b) { return a.to_bits() <=> b.to_bits(); }
};

// Where an entity's components live: its archetype and its row there.
struct EntityLocation {
    std::uint32_t archetype = 0;
    std::uint32_t row = 0;
};

// Allocates entity ids. Ids may be reserved without placing the entity anywhere; the world makes reserved ids live
// (with no components) when it flushes.
class Entities {
public:
    // A fresh id, already live; the caller must give it a location.
    Entity alloc();
    // A fresh id that is not live until `take_pending` hands it to the world.
    Entity reserve();
    // Ids reserved since the last call, in reservation order.
    std::vector<Entity> take_pending();
    bool has_pending() const { return !pending_.empty(); }

    // True when `e` is live and of the current generation.
    bool contains(Entity e) const {
        return e.index < meta_.size() && meta_[e.index].generation == e.generation && meta_[e.index].alive;
    }
    // True when `e` is live or reserved and not yet made live.
    bool is_reserved_or_live(Entity e) const {
        return e.index < meta_.size() && meta_[e.index].generation == e.generation &&
               (meta_[e.index].alive || meta_[e.index].reserved);
    }
    // The live entity that currently occupies `index`, if any.
    bool resolve_index(std::uint32_t index, Entity& out) const;

    EntityLocation location(Entity e) const { return meta_[e.index].location; }
    void set_location(Entity e, EntityLocation location) { meta_[e.index].location = location; }
    void make_live(Entity e) {
        meta_[e.index].alive = true;
        meta_[e.index].reserved = false;
    }

    // Retires `e`; its slot is reused with the next generation.
    void free(Entity e);

    std::size_t live_count() const { return live_; }

private:
    struct Meta {
        std::uint32_t generation = 0;
        bool alive = false;
        bool reserved = false;
        EntityLocation location;
    };
    Entity take_slot();

    std::vector<Meta> meta_;
    std::vector<std::uint32_t> free_;
    std::vector<Entity> pending_;
    std::size_t live_ = 0;
};

}  // namespace engine

template <>
struct std::hash<engine::Entity> {
    std::size_t operator()(engine::Entity e) const noexcept { return std::hash<std::uint64_t>{}(e.to_bits()); }
};

template <>
struct fmt::formatter<engine::Entity> : fmt::formatter<std::string_view> {
    template <class Ctx>
    auto format(engine::Entity e, Ctx& ctx) const {
        if (e.is_placeholder())
            return fmt::format_to(ctx.out(), "placeholder");
        return fmt::format_to(ctx.out(), "{}v{}", e.index, e.generation);
    }
};
