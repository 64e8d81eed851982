// Queries: typed views over the entities whose archetypes match a set of terms.
//
//   Query<Entity, const Position&, Mut<Velocity>, With<Animal>, Without<Asleep>, Changed<Position>>
//
// Data terms: Entity, const T&, Mut<T>, Ref<T>, Opt<const T&>, Opt<Mut<T>>, Has<T>. Filter terms: With<T>,
// Without<T>, Added<T>, Changed<T>, Or<filters...>. Added/Changed compare with the running system's last-run tick.
// An item is the single data term's value, or a std::tuple of the data terms' values in order.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <vector>

#include <tl/expected.hpp>

#include "engine/ecs/world.hpp"

namespace engine {

template <class T>
struct With {};
template <class T>
struct Without {};
template <class T>
struct Added {};
template <class T>
struct Changed {};
template <class... Fs>
struct Or {};
template <class T>
struct Opt {};
template <class T>
struct Has {};

enum class QuerySingleError { NoEntities, MultipleEntities };

namespace detail {

struct QueryTicks {
    Tick last_run = 0;
    Tick this_run = 0;
};

template <class Term>
struct TermTraits;

template <>
struct TermTraits<Entity> {
    static constexpr bool is_filter = false;
    static constexpr bool row_filter = false;
    struct State {};
    static State init(World&) { return {}; }
    static bool matches(const State&, const Archetype&) { return true; }
    struct Fetch {
        const Entity* entities = nullptr;
    };
    static Fetch fetch(const State&, Archetype& a, QueryTicks) { return {a.entities().data()}; }
    using Item = Entity;
    static Item item(const Fetch& f, std::size_t row) { return f.entities[row]; }
};

struct ComponentState {
    ComponentId id = 0;
};

template <class T>
struct TermTraits<const T&> {
    static constexpr bool is_filter = false;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State& s, const Archetype& a) { return a.has(s.id); }
    struct Fetch {
        const T* data = nullptr;
    };
    static Fetch fetch(const State& s, Archetype& a, QueryTicks) {
        return {reinterpret_cast<const T*>(a.column(a.column_index(s.id)).data())};
    }
    using Item = const T&;
    static Item item(const Fetch& f, std::size_t row) { return f.data[row]; }
};

template <class T>
struct TermTraits<Mut<T>> {
    static constexpr bool is_filter = false;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State& s, const Archetype& a) { return a.has(s.id); }
    struct Fetch {
        T* data = nullptr;
        Tick* added = nullptr;
        Tick* changed = nullptr;
        QueryTicks ticks;
    };
    static Fetch fetch(const State& s, Archetype& a, QueryTicks ticks) {
        Column& c = a.column(a.column_index(s.id));
        return {reinterpret_cast<T*>(c.data()), c.added_ticks(), c.changed_ticks(), ticks};
    }
    using Item = Mut<T>;
    static Item item(const Fetch& f, std::size_t row) {
        return Mut<T>(f.data + row, Ticks{f.added + row, f.changed + row, f.ticks.last_run, f.ticks.this_run});
    }
};

template <class T>
struct TermTraits<Ref<T>> {
    static constexpr bool is_filter = false;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State& s, const Archetype& a) { return a.has(s.id); }
    using Fetch = typename TermTraits<Mut<T>>::Fetch;
    static Fetch fetch(const State& s, Archetype& a, QueryTicks ticks) {
        return TermTraits<Mut<T>>::fetch(s, a, ticks);
    }
    using Item = Ref<T>;
    static Item item(const Fetch& f, std::size_t row) {
        return Ref<T>(f.data + row, Ticks{f.added + row, f.changed + row, f.ticks.last_run, f.ticks.this_run});
    }
};

template <class T>
struct TermTraits<Opt<const T&>> {
    static constexpr bool is_filter = false;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State&, const Archetype&) { return true; }
    struct Fetch {
        const T* data = nullptr;
    };
    static Fetch fetch(const State& s, Archetype& a, QueryTicks) {
        Column* c = a.find_column(s.id);
        return {c ? reinterpret_cast<const T*>(c->data()) : nullptr};
    }
    using Item = const T*;
    static Item item(const Fetch& f, std::size_t row) { return f.data ? f.data + row : nullptr; }
};

template <class T>
struct TermTraits<Opt<Mut<T>>> {
    static constexpr bool is_filter = false;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State&, const Archetype&) { return true; }
    using Fetch = typename TermTraits<Mut<T>>::Fetch;
    static Fetch fetch(const State& s, Archetype& a, QueryTicks ticks) {
        if (!a.has(s.id))
            return Fetch{};
        return TermTraits<Mut<T>>::fetch(s, a, ticks);
    }
    using Item = Mut<T>;
    static Item item(const Fetch& f, std::size_t row) {
        if (!f.data)
            return Mut<T>();
        return TermTraits<Mut<T>>::item(f, row);
    }
};

template <class T>
struct TermTraits<Opt<Ref<T>>> {
    static constexpr bool is_filter = false;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State&, const Archetype&) { return true; }
    using Fetch = typename TermTraits<Mut<T>>::Fetch;
    static Fetch fetch(const State& s, Archetype& a, QueryTicks ticks) {
        if (!a.has(s.id))
            return Fetch{};
        return TermTraits<Mut<T>>::fetch(s, a, ticks);
    }
    using Item = Ref<T>;
    static Item item(const Fetch& f, std::size_t row) {
        if (!f.data)
            return Ref<T>();
        return TermTraits<Ref<T>>::item(f, row);
    }
};

template <class T>
struct TermTraits<Has<T>> {
    static constexpr bool is_filter = false;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State&, const Archetype&) { return true; }
    struct Fetch {
        bool has = false;
    };
    static Fetch fetch(const State& s, Archetype& a, QueryTicks) { return {a.has(s.id)}; }
    using Item = bool;
    static Item item(const Fetch& f, std::size_t) { return f.has; }
};

template <class T>
struct TermTraits<With<T>> {
    static constexpr bool is_filter = true;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State& s, const Archetype& a) { return a.has(s.id); }
    struct Fetch {};
    static Fetch fetch(const State&, Archetype&, QueryTicks) { return {}; }
    static bool keep(const Fetch&, std::size_t) { return true; }
};

template <class T>
struct TermTraits<Without<T>> {
    static constexpr bool is_filter = true;
    static constexpr bool row_filter = false;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State& s, const Archetype& a) { return !a.has(s.id); }
    struct Fetch {};
    static Fetch fetch(const State&, Archetype&, QueryTicks) { return {}; }
    static bool keep(const Fetch&, std::size_t) { return true; }
};

template <class T, bool kAdded>
struct TickFilterTraits {
    static constexpr bool is_filter = true;
    static constexpr bool row_filter = true;
    using State = ComponentState;
    static State init(World& w) { return {w.register_component<T>()}; }
    static bool matches(const State& s, const Archetype& a) { return a.has(s.id); }
    struct Fetch {
        const Tick* ticks = nullptr;
        Tick last_run = 0;
    };
    static Fetch fetch(const State& s, Archetype& a, QueryTicks t) {
        Column& c = a.column(a.column_index(s.id));
        return {kAdded ? c.added_ticks() : c.changed_ticks(), t.last_run};
    }
    static bool keep(const Fetch& f, std::size_t row) { return f.ticks[row] > f.last_run; }
};
template <class T>
struct TermTraits<Added<T>> : TickFilterTraits<T, true> {};
template <class T>
struct TermTraits<Changed<T>> : TickFilterTraits<T, false> {};

template <class... Fs>
struct TermTraits<Or<Fs...>> {
    static_assert((TermTraits<Fs>::is_filter && ...), "Or<> takes filter terms");
    static constexpr bool is_filter = true;
    static constexpr bool row_filter = true;
    using State = std::tuple<typename TermTraits<Fs>::State...>;
    static State init(World& w) { return State{TermTraits<Fs>::init(w)...}; }
    static bool matches(const State& s, const Archetype& a) {
        return std::apply([&](const auto&... sub) { return (TermTraits<Fs>::matches(sub, a) || ...); }, s);
    }
    // Each alternative that matches the archetype, with its fetch.
    using Fetch = std::tuple<std::optional<typename TermTraits<Fs>::Fetch>...>;
    static Fetch fetch(const State& s, Archetype& a, QueryTicks t) {
        return std::apply(
            [&](const auto&... sub) {
                return Fetch{(TermTraits<Fs>::matches(sub, a)
                                  ? std::optional<typename TermTraits<Fs>::Fetch>(TermTraits<Fs>::fetch(sub, a, t))
                                  : std::nullopt)...};
            },
            s);
    }
    static bool keep(const Fetch& f, std::size_t row) {
        return std::apply([&](const auto&... sub) { return ((sub && TermTraits<Fs>::keep(*sub, row)) || ...); }, f);
    }
};

template <class Term>
auto item_tuple(const typename TermTraits<Term>::Fetch& f, std::size_t row) {
    if constexpr (TermTraits<Term>::is_filter)
        return std::tuple<>();
    else
        return std::tuple<typename TermTraits<Term>::Item>(TermTraits<Term>::item(f, row));
}

template <class Tuple>
struct Unwrap {
    using type = Tuple;
    static type get(Tuple&& t) { return std::move(t); }
};
template <class T>
struct Unwrap<std::tuple<T>> {
    using type = T;
    static type get(std::tuple<T>&& t) { return std::get<0>(std::move(t)); }
};

}  // namespace detail

// The cached part of a query: term states and the archetypes that match, refreshed as archetypes appear.
template <class... Terms>
class QueryState {
public:
    using States = std::tuple<typename detail::TermTraits<Terms>::State...>;
    using Fetches = std::tuple<typename detail::TermTraits<Terms>::Fetch...>;
    using ItemTuple = decltype(std::tuple_cat(
        detail::item_tuple<Terms>(std::declval<const typename detail::TermTraits<Terms>::Fetch&>(), 0)...));
    using Item = typename detail::Unwrap<ItemTuple>::type;
    static constexpr bool kRowFilter = (detail::TermTraits<Terms>::row_filter || ...);

    explicit QueryState(World& world) : states_(detail::TermTraits<Terms>::init(world)...) { update(world); }

    void update(World& world) {
        std::size_t count = world.archetype_count();
        for (; seen_ < count; ++seen_) {
            Archetype& a = world.archetype(static_cast<ArchetypeId>(seen_));
            bool match = matches(a);
            if (match)
                matched_.push_back(a.id());
            matches_by_id_.push_back(match);
        }
    }
    // Whether archetype `id` matches, from the cache when it has been seen.
    bool matches(World& world, ArchetypeId id) const {
        if (id < matches_by_id_.size())
            return matches_by_id_[id] != 0;
        return matches(world.archetype(id));
    }
    bool matches(const Archetype& a) const {
        return std::apply([&](const auto&... s) { return (detail::TermTraits<Terms>::matches(s, a) && ...); }, states_);
    }
    Fetches fetch(Archetype& a, detail::QueryTicks ticks) const {
        return std::apply([&](const auto&... s) { return Fetches{detail::TermTraits<Terms>::fetch(s, a, ticks)...}; },
                          states_);
    }
    static bool keep(const Fetches& f, std::size_t row) {
        if constexpr (!kRowFilter) {
            return true;
        } else {
            return keep_impl(f, row, std::index_sequence_for<Terms...>{});
        }
    }
    static Item item(const Fetches& f, std::size_t row) {
        return detail::Unwrap<ItemTuple>::get(item_impl(f, row, std::index_sequence_for<Terms...>{}));
    }
    const std::vector<ArchetypeId>& matched() const { return matched_; }

private:
    template <std::size_t... I>
    static bool keep_impl(const Fetches& f, std::size_t row, std::index_sequence<I...>) {
        return ((!detail::TermTraits<Terms>::row_filter || keep_one<Terms>(std::get<I>(f), row)) && ...);
    }
    template <class Term>
    static bool keep_one(const typename detail::TermTraits<Term>::Fetch& f, std::size_t row) {
        if constexpr (detail::TermTraits<Term>::row_filter)
            return detail::TermTraits<Term>::keep(f, row);
        else
            return true;
    }
    template <std::size_t... I>
    static ItemTuple item_impl(const Fetches& f, std::size_t row, std::index_sequence<I...>) {
        return std::tuple_cat(detail::item_tuple<Terms>(std::get<I>(f), row)...);
    }

    States states_;
    std::vector<ArchetypeId> matched_;
    std::vector<std::uint8_t> matches_by_id_;
    std::size_t seen_ = 0;
};

template <class... Terms>
class Query {
public:
    using State = QueryState<Terms...>;
    using Item = typename State::Item;
    // What get() and single() hold: a reference item (a lone `const T&` term) is held by reference_wrapper,
    // since neither std::optional nor tl::expected holds references.
    using Held =
        std::conditional_t<std::is_reference_v<Item>, std::reference_wrapper<std::remove_reference_t<Item>>, Item>;

    Query(World& world, State& state, Tick last_run, Tick this_run)
        : world_(&world), state_(&state), ticks_{last_run, this_run} {
        state.update(world);
    }

    class iterator {
    public:
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const Query* q, std::size_t archetype) : q_(q), archetype_(archetype) { settle(); }
        Item operator*() const { return State::item(fetch_, row_); }
        // The next row of the same archetype is the common case and stays inline.
        iterator& operator++() {
            ++row_;
            if (row_ < size_) [[likely]] {
                if constexpr (!State::kRowFilter)
                    return *this;
                else if (State::keep(fetch_, row_))
                    return *this;
            }
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        // Comparing with end() reduces to at_end(), which the inline step has just tested.
        bool operator==(const iterator& o) const {
            if (o.at_end() || at_end())
                return at_end() == o.at_end();
            return row_ == o.row_ && archetype_ == o.archetype_;
        }

    private:
        // Moves to the next row that exists and passes the row filters.
        void settle() {
            const auto& matched = q_->state_->matched();
            while (archetype_ < matched.size()) {
                if (!loaded_) {
                    Archetype& a = q_->world_->archetype(matched[archetype_]);
                    size_ = a.size();
                    if (size_ > 0)
                        fetch_ = q_->state_->fetch(a, q_->ticks_);
                    loaded_ = true;
                }
                for (; row_ < size_; ++row_)
                    if (State::keep(fetch_, row_))
                        return;
                ++archetype_;
                row_ = 0;
                loaded_ = false;
            }
            row_ = 0;
            size_ = 0;
        }
        // A position holds row_ < size_; every iterator past the last item has row_ == size_ == 0.
        bool at_end() const { return row_ >= size_; }
        const Query* q_ = nullptr;
        std::size_t archetype_ = 0;
        // The current row and the archetype's row count, kept in the iterator so a step is one compare.
        std::size_t row_ = 0;
        std::size_t size_ = 0;
        bool loaded_ = false;
        typename State::Fetches fetch_{};
    };

    iterator begin() const { return iterator(this, 0); }
    iterator end() const {
        iterator it;
        it = iterator(this, state_->matched().size());
        return it;
    }

    // Calls f(item) for every item; the tightest loop over the storage.
    template <class F>
    void for_each(F&& f) const {
        for (ArchetypeId id : state_->matched()) {
            Archetype& a = world_->archetype(id);
            std::size_t n = a.size();
            if (n == 0)
                continue;
            const auto fetch = state_->fetch(a, ticks_);
            if constexpr (State::kRowFilter) {
                for (std::size_t row = 0; row < n; ++row)
                    if (State::keep(fetch, row))
                        call(f, State::item(fetch, row));
            } else {
                for (std::size_t row = 0; row < n; ++row)
                    call(f, State::item(fetch, row));
            }
        }
    }

    template <class F>
    static void call(F& f, Item&& item) {
        if constexpr (std::is_invocable_v<F&, Item>)
            f(std::move(item));
        else
            std::apply(f, std::move(item));
    }

    // The item of one entity, when it exists and matches.
    std::optional<Held> get(Entity e) const {
        if (!world_->contains(e))
            return std::nullopt;
        EntityLocation loc = world_->location(e);
        // Lookups by id tend to stay in one archetype: its fetch is kept while the storage does not move.
        if (loc.archetype != get_archetype_ || world_->storage_version() != get_version_) {
            if (!state_->matches(*world_, loc.archetype))
                return std::nullopt;
            get_fetch_ = state_->fetch(world_->archetype(loc.archetype), ticks_);
            get_archetype_ = loc.archetype;
            get_version_ = world_->storage_version();
        }
        if (!State::keep(get_fetch_, loc.row))
            return std::nullopt;
        return State::item(get_fetch_, loc.row);
    }
    bool contains(Entity e) const { return get(e).has_value(); }

    // The only item; an error when there is none or more than one.
    tl::expected<Held, QuerySingleError> single() const {
        auto it = begin();
        if (it == end())
            return tl::unexpected(QuerySingleError::NoEntities);
        auto next = it;
        ++next;
        if (next != end())
            return tl::unexpected(QuerySingleError::MultipleEntities);
        return *it;
    }

    bool is_empty() const { return begin() == end(); }
    std::size_t count() const {
        std::size_t n = 0;
        for (auto it = begin(); it != end(); ++it)
            ++n;
        return n;
    }

    // Items of the listed entities that match, in list order.
    template <class F>
    void for_each_of(std::span<const Entity> entities, F&& f) const {
        for (Entity e : entities)
            if (auto item = get(e))
                f(static_cast<Item>(std::move(*item)));
    }

    Tick last_run() const { return ticks_.last_run; }

private:
    World* world_;
    State* state_;
    detail::QueryTicks ticks_;
    mutable ArchetypeId get_archetype_ = UINT32_MAX;
    mutable std::uint64_t get_version_ = 0;
    mutable typename State::Fetches get_fetch_{};
};

// A query run directly on a world, outside systems (setup code and tests). Every value counts as added and
// changed on its first use, as for a system's first run.
template <class... Terms>
class WorldQuery {
public:
    explicit WorldQuery(World& world) : world_(world), state_(world) {}
    Query<Terms...> get() { return Query<Terms...>(world_, state_, last_run_, world_.increment_change_tick()); }
    // Later views see only what changed since this call.
    void mark_seen() { last_run_ = world_.change_tick(); }

private:
    World& world_;
    QueryState<Terms...> state_;
    Tick last_run_ = 0;
};

}  // namespace engine
