// Systems: plain functions whose parameters declare the data they use. Parameter types are deduced from the
// signature; each system instance keeps its own parameter state (query caches, message cursors, locals, commands).
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"

namespace engine {

// Per-system bookkeeping shared with the parameters.
struct SystemMeta {
    std::string name;
    Tick last_run = 0;
    std::set<std::string> warned;  // skip reasons already reported
};

// Reports, once per system and reason, that the system was skipped because a parameter is unavailable.
void warn_system_skipped(SystemMeta& meta, const std::string& reason);

// Where a system came from, so that ordering constraints can name a function instead of a set.
struct SystemKey {
    const void* function = nullptr;  // function pointer, when the system is a plain function
    TypeId closure = UINT32_MAX;     // closure type, when it is a lambda or function object
    std::string_view label;          // the closure's type name, for messages; not part of the identity
    friend bool operator==(const SystemKey& a, const SystemKey& b) {
        return a.function == b.function && a.closure == b.closure;
    }
    friend auto operator<=>(const SystemKey& a, const SystemKey& b) {
        if (auto c = a.function <=> b.function; c != 0)
            return c;
        return a.closure <=> b.closure;
    }
};

class System {
public:
    virtual ~System() = default;
    virtual const std::string& name() const = 0;
    virtual SystemKey key() const = 0;
    // Creates the parameter state; called once before the first run (running initialises on demand).
    virtual void initialize(World& world) = 0;
    // Runs the system. Returns false when it was skipped (a parameter unavailable); a condition returns its
    // answer (false when skipped).
    virtual bool run(World& world) = 0;
    // Applies deferred work of the last runs (queued commands).
    virtual void apply_deferred(World& world) = 0;
    virtual bool has_deferred() const = 0;
    virtual bool is_exclusive() const = 0;
    virtual Tick last_run() const = 0;
};

// How a parameter type is set up and fetched. Specialised for every parameter type.
template <class P>
struct SystemParam;

// What one parameter reaches, declared by its `SystemParam::access` and checked when the system is made.
struct ParamAccess {
    enum class Kind {
        ReadValue,     // Res, OptRes, NonSend: the value stays put while the system runs
        WriteValue,    // ResMut, OptResMut, NonSendMut: written in place, never moved
        ReadMessages,  // MessageReader, or Res of a Messages<M>: holds references into the buffers while it reads
        WriteMessages  // MessageWriter: appends, which may move the buffers
    };
    std::string param;          // the parameter's type, for messages
    bool world = false;         // the whole world: structure and resources may change
    bool reaches_data = false;  // holds references into components or world buffers
    std::vector<std::pair<TypeId, Kind>> resources;
};

// Stops the program when two parameters of `system` conflict, that is when one can move storage the other holds:
// `World&` beside any parameter reaching world data; a `MessageWriter<M>` beside a reader of `M` or an access to
// `Messages<M>`; a `MessageReader<M>` or `Res<Messages<M>>` beside `ResMut<Messages<M>>`. Aliasing that moves nothing
// is allowed: `Res<T>` with `ResMut<T>`, and queries that reach the same components (storage does not move while a
// system runs), each seeing the other's writes.
void check_param_conflicts(std::string_view system, const std::vector<ParamAccess>& params);

// ---- resources -----------------------------------------------------------------------------------------------

template <class T>
class Res {
public:
    Res() = default;
    Res(const T* value, Ticks ticks) : value_(value), ticks_(ticks) {}
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_; }
    const T& get() const { return *value_; }
    bool is_added() const { return ticks_.is_added(); }
    bool is_changed() const { return ticks_.is_changed(); }

protected:
    const T* value_ = nullptr;
    Ticks ticks_;
};

template <class T>
class ResMut : public Mut<T> {
public:
    using Mut<T>::Mut;
    ResMut(Mut<T> m) : Mut<T>(m) {}
};

// An optional resource: empty when the resource does not exist; the system still runs.
template <class T>
class OptRes : public Res<T> {
public:
    using Res<T>::Res;
    explicit operator bool() const { return this->value_ != nullptr; }
};
template <class T>
class OptResMut : public Mut<T> {
public:
    using Mut<T>::Mut;
};

// Main-thread-only resources (window handles, audio devices). Every schedule runs on the main thread.
template <class T>
class NonSend : public Res<T> {
public:
    using Res<T>::Res;
};
template <class T>
class NonSendMut : public Mut<T> {
public:
    using Mut<T>::Mut;
};

namespace detail {
template <class T>
inline constexpr bool kIsMessages = false;
template <class M>
inline constexpr bool kIsMessages<Messages<M>> = true;

// Read access to a resource; reading a message type's buffers holds references into them, like a reader.
template <class T>
void read_resource_access(ParamAccess& a) {
    a.resources.emplace_back(type_id<T>(),
                             kIsMessages<T> ? ParamAccess::Kind::ReadMessages : ParamAccess::Kind::ReadValue);
}

template <class T>
struct ResourceParamBase {
    struct State {
        TypeId id;
    };
    static State init(World&, SystemMeta&) { return {type_id<T>()}; }
    static bool validate(State& s, World& w, SystemMeta& meta) {
        if (w.resource_slot(s.id))
            return true;
        warn_system_skipped(meta, fmt::format("resource {} does not exist", type_name<T>()));
        return false;
    }
    static Ticks ticks(ResourceSlot& slot, SystemMeta& meta, Tick this_run) {
        return Ticks{&slot.added, &slot.changed, meta.last_run, this_run};
    }
};
}  // namespace detail

template <class T>
struct SystemParam<Res<T>> : detail::ResourceParamBase<T> {
    using typename detail::ResourceParamBase<T>::State;
    static void access(ParamAccess& a) { detail::read_resource_access<T>(a); }
    static Res<T> get(State& s, World& w, SystemMeta& meta, Tick this_run) {
        ResourceSlot& slot = *w.resource_slot(s.id);
        return Res<T>(static_cast<const T*>(slot.value), detail::ResourceParamBase<T>::ticks(slot, meta, this_run));
    }
};
template <class T>
struct SystemParam<NonSend<T>> : detail::ResourceParamBase<T> {
    using typename detail::ResourceParamBase<T>::State;
    static void access(ParamAccess& a) { detail::read_resource_access<T>(a); }
    static NonSend<T> get(State& s, World& w, SystemMeta& meta, Tick this_run) {
        ResourceSlot& slot = *w.resource_slot(s.id);
        return NonSend<T>(static_cast<const T*>(slot.value), detail::ResourceParamBase<T>::ticks(slot, meta, this_run));
    }
};
template <class T>
struct SystemParam<ResMut<T>> : detail::ResourceParamBase<T> {
    using typename detail::ResourceParamBase<T>::State;
    static void access(ParamAccess& a) { a.resources.emplace_back(type_id<T>(), ParamAccess::Kind::WriteValue); }
    static ResMut<T> get(State& s, World& w, SystemMeta& meta, Tick this_run) {
        ResourceSlot& slot = *w.resource_slot(s.id);
        return ResMut<T>(static_cast<T*>(slot.value), detail::ResourceParamBase<T>::ticks(slot, meta, this_run));
    }
};
template <class T>
struct SystemParam<NonSendMut<T>> : detail::ResourceParamBase<T> {
    using typename detail::ResourceParamBase<T>::State;
    static void access(ParamAccess& a) { a.resources.emplace_back(type_id<T>(), ParamAccess::Kind::WriteValue); }
    static NonSendMut<T> get(State& s, World& w, SystemMeta& meta, Tick this_run) {
        ResourceSlot& slot = *w.resource_slot(s.id);
        return NonSendMut<T>(static_cast<T*>(slot.value), detail::ResourceParamBase<T>::ticks(slot, meta, this_run));
    }
};
template <class T>
struct SystemParam<OptRes<T>> : detail::ResourceParamBase<T> {
    using typename detail::ResourceParamBase<T>::State;
    static void access(ParamAccess& a) { detail::read_resource_access<T>(a); }
    static bool validate(State&, World&, SystemMeta&) { return true; }
    static OptRes<T> get(State& s, World& w, SystemMeta& meta, Tick this_run) {
        ResourceSlot* slot = w.resource_slot(s.id);
        if (!slot)
            return OptRes<T>();
        return OptRes<T>(static_cast<const T*>(slot->value),
                         detail::ResourceParamBase<T>::ticks(*slot, meta, this_run));
    }
};
template <class T>
struct SystemParam<OptResMut<T>> : detail::ResourceParamBase<T> {
    using typename detail::ResourceParamBase<T>::State;
    static void access(ParamAccess& a) { a.resources.emplace_back(type_id<T>(), ParamAccess::Kind::WriteValue); }
    static bool validate(State&, World&, SystemMeta&) { return true; }
    static OptResMut<T> get(State& s, World& w, SystemMeta& meta, Tick this_run) {
        ResourceSlot* slot = w.resource_slot(s.id);
        if (!slot)
            return OptResMut<T>();
        return OptResMut<T>(static_cast<T*>(slot->value), detail::ResourceParamBase<T>::ticks(*slot, meta, this_run));
    }
};

// ---- queries -------------------------------------------------------------------------------------------------

template <class... Terms>
struct SystemParam<Query<Terms...>> {
    using State = QueryState<Terms...>;
    static void access(ParamAccess& a) { a.reaches_data = true; }
    static State init(World& w, SystemMeta&) { return State(w); }
    static bool validate(State&, World&, SystemMeta&) { return true; }
    static Query<Terms...> get(State& s, World& w, SystemMeta& meta, Tick this_run) {
        return Query<Terms...>(w, s, meta.last_run, this_run);
    }
};

// ---- commands ------------------------------------------------------------------------------------------------

template <>
struct SystemParam<Commands> {
    using State = CommandQueue;
    static State init(World&, SystemMeta&) { return {}; }
    static bool validate(State&, World&, SystemMeta&) { return true; }
    static Commands get(State& s, World& w, SystemMeta&, Tick) { return Commands(w, s); }
    static void apply(State& s, World& w) { Commands::apply_queue(s, w); }
    static bool has_deferred(const State& s) { return !s.empty(); }
};

// ---- locals --------------------------------------------------------------------------------------------------

// State private to one system instance, default-constructed before its first run.
template <class T>
class Local {
public:
    explicit Local(T* value) : value_(value) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }
    T& get() const { return *value_; }

private:
    T* value_;
};

template <class T>
struct SystemParam<Local<T>> {
    using State = std::unique_ptr<T>;
    static State init(World&, SystemMeta&) { return std::make_unique<T>(); }
    static bool validate(State&, World&, SystemMeta&) { return true; }
    static Local<T> get(State& s, World&, SystemMeta&, Tick) { return Local<T>(s.get()); }
};

// ---- messages ------------------------------------------------------------------------------------------------

template <class M>
class MessageReader {
public:
    MessageReader(const Messages<M>* messages, std::uint64_t* cursor) : messages_(messages), cursor_(cursor) {}
    // The unread messages, oldest first; each one is consumed as it is taken.
    MessageRange<M> read() { return MessageRange<M>(messages_, cursor_); }
    std::size_t len() const {
        std::uint64_t from = *cursor_ > messages_->count() ? 0 : *cursor_;  // past the count: buffer replaced
        from = std::max(from, messages_->oldest_id());
        return static_cast<std::size_t>(messages_->count() - from);
    }
    bool is_empty() const { return len() == 0; }
    // Marks every held message as read.
    void clear() { *cursor_ = messages_->count(); }
    std::uint64_t cursor() const { return *cursor_; }

private:
    const Messages<M>* messages_;
    std::uint64_t* cursor_;
};

template <class M>
class MessageWriter {
public:
    explicit MessageWriter(Messages<M>* messages) : messages_(messages) {}
    std::uint64_t write(M message) { return messages_->write(std::move(message)); }
    template <class It>
    void write_batch(It first, It last) {
        messages_->write_batch(first, last);
    }

private:
    Messages<M>* messages_;
};

namespace detail {
template <class M>
bool validate_messages(World& w, SystemMeta& meta) {
    if (w.contains_resource<Messages<M>>())
        return true;
    warn_system_skipped(meta, fmt::format("message type {} is not registered", type_name<M>()));
    return false;
}
}  // namespace detail

template <class M>
struct SystemParam<MessageReader<M>> {
    using State = std::uint64_t;
    static void access(ParamAccess& a) {
        a.resources.emplace_back(type_id<Messages<M>>(), ParamAccess::Kind::ReadMessages);
    }
    static State init(World&, SystemMeta&) { return 0; }
    static bool validate(State&, World& w, SystemMeta& meta) { return detail::validate_messages<M>(w, meta); }
    static MessageReader<M> get(State& s, World& w, SystemMeta&, Tick) {
        return MessageReader<M>(w.get_resource<Messages<M>>(), &s);
    }
};

template <class M>
struct SystemParam<MessageWriter<M>> {
    struct State {};
    static void access(ParamAccess& a) {
        a.resources.emplace_back(type_id<Messages<M>>(), ParamAccess::Kind::WriteMessages);
    }
    static State init(World&, SystemMeta&) { return {}; }
    static bool validate(State&, World& w, SystemMeta& meta) { return detail::validate_messages<M>(w, meta); }
    static MessageWriter<M> get(State&, World& w, SystemMeta&, Tick) {
        return MessageWriter<M>(w.get_resource_mut_untracked<Messages<M>>());
    }
};

// Raw access to a message type's buffers, for systems that manage them (drain, clear, swap).
template <class M>
using MessagesMut = ResMut<Messages<M>>;

// ---- removed components --------------------------------------------------------------------------------------

// The entities a RemovedComponents reader has not seen yet, oldest first: the unread tail of the older buffer,
// then of the newer one. Valid while the system runs (nothing can remove a component meanwhile).
class RemovedEntities {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entity;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entity*;
        using reference = const Entity&;
        iterator() = default;
        iterator(const Entity* at, const Entity* first_end, const Entity* second_begin)
            : at_(at), first_end_(first_end), second_begin_(second_begin) {}
        const Entity& operator*() const { return *at_; }
        iterator& operator++() {
            if (++at_ == first_end_)
                at_ = second_begin_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        const Entity* at_ = nullptr;
        const Entity* first_end_ = nullptr;
        const Entity* second_begin_ = nullptr;
    };

    RemovedEntities() = default;
    RemovedEntities(std::span<const Entity> first, std::span<const Entity> second) : first_(first), second_(second) {}
    iterator begin() const {
        const Entity* start = first_.empty() ? second_.data() : first_.data();
        return iterator(start, first_.data() + first_.size(), second_.data());
    }
    iterator end() const { return iterator(second_.data() + second_.size(), nullptr, nullptr); }
    std::size_t size() const { return first_.size() + second_.size(); }
    bool empty() const { return size() == 0; }

private:
    std::span<const Entity> first_;
    std::span<const Entity> second_;
};

// Entities that lost component T (or were despawned with it) since this system last read. Removals are held like
// messages (swapped with them, so a fixed-step reader misses none); `read` takes every unread one at once.
template <class T>
class RemovedComponents {
public:
    RemovedComponents(const Messages<Entity>* removed, std::uint64_t* cursor) : removed_(removed), cursor_(cursor) {}
    RemovedEntities read() {
        if (!removed_)
            return {};
        std::uint64_t from = std::max(*cursor_, removed_->oldest_id());
        *cursor_ = removed_->count();
        auto tail = [from](std::span<const Entity> buffer, std::uint64_t start) {
            std::uint64_t skip = from > start ? std::min<std::uint64_t>(from - start, buffer.size()) : 0;
            return buffer.subspan(static_cast<std::size_t>(skip));
        };
        return RemovedEntities(tail(removed_->older(), removed_->older_start()),
                               tail(removed_->newer(), removed_->newer_start()));
    }

private:
    const Messages<Entity>* removed_;
    std::uint64_t* cursor_;
};

template <class T>
struct SystemParam<RemovedComponents<T>> {
    using State = std::uint64_t;
    // The removal buffers are world data: only `World&` can change them while the system runs.
    static void access(ParamAccess& a) { a.reaches_data = true; }
    static State init(World& w, SystemMeta&) {
        w.register_component<T>();
        return 0;
    }
    static bool validate(State&, World&, SystemMeta&) { return true; }
    static RemovedComponents<T> get(State& s, World& w, SystemMeta&, Tick) {
        return RemovedComponents<T>(w.removed(type_id<T>()), &s);
    }
};

// ---- exclusive access ----------------------------------------------------------------------------------------

template <>
struct SystemParam<World&> {
    struct State {};
    static constexpr bool exclusive = true;
    static void access(ParamAccess& a) { a.world = true; }
    static State init(World&, SystemMeta&) { return {}; }
    static bool validate(State&, World&, SystemMeta&) { return true; }
    static World& get(State&, World& w, SystemMeta&, Tick) { return w; }
};

// ---- custom parameter bundles --------------------------------------------------------------------------------

// Groups parameters into one type of your own:
//   struct Fitting : ParamBundle<Res<TerrainIndex>, Query<const TerrainChunk&>> {
//       using ParamBundle::ParamBundle;
//       const TerrainIndex& index() { return *get<0>(); }
//   };
template <class... Ps>
class ParamBundle {
public:
    using Params = std::tuple<Ps...>;
    explicit ParamBundle(Params params) : params_(std::move(params)) {}
    template <std::size_t I>
    auto& get() {
        return std::get<I>(params_);
    }

private:
    Params params_;
};

namespace detail {
template <class B, class... Ps>
std::tuple<Ps...> bundle_params(const ParamBundle<Ps...>*);
template <class B>
using BundleParams = decltype(bundle_params<B>(static_cast<const B*>(nullptr)));
template <class T>
concept IsBundle = requires {
    typename T::Params;
}
&&std::is_constructible_v<T, typename T::Params>;

template <class Tuple>
struct BundleTraits;
template <class... Ps>
struct BundleTraits<std::tuple<Ps...>> {
    using State = std::tuple<typename SystemParam<Ps>::State...>;
    static State init(World& w, SystemMeta& meta) { return State{SystemParam<Ps>::init(w, meta)...}; }
    static bool validate(State& s, World& w, SystemMeta& meta) {
        return std::apply([&](auto&... st) { return (SystemParam<Ps>::validate(st, w, meta) && ...); }, s);
    }
    static std::tuple<Ps...> get(State& s, World& w, SystemMeta& meta, Tick this_run) {
        return std::apply(
            [&](auto&... st) { return std::tuple<Ps...>(SystemParam<Ps>::get(st, w, meta, this_run)...); }, s);
    }
    static void apply(State& s, World& w);
    static bool has_deferred(const State& s);
    static void collect_access(std::vector<ParamAccess>& out);
};
}  // namespace detail

template <detail::IsBundle B>
struct SystemParam<B> {
    using Traits = detail::BundleTraits<typename B::Params>;
    using State = typename Traits::State;
    static State init(World& w, SystemMeta& meta) { return Traits::init(w, meta); }
    static bool validate(State& s, World& w, SystemMeta& meta) { return Traits::validate(s, w, meta); }
    static B get(State& s, World& w, SystemMeta& meta, Tick this_run) { return B(Traits::get(s, w, meta, this_run)); }
    static void apply(State& s, World& w) { Traits::apply(s, w); }
    static bool has_deferred(const State& s) { return Traits::has_deferred(s); }
    static void collect_access(std::vector<ParamAccess>& out) { Traits::collect_access(out); }
};

// ---- observers -----------------------------------------------------------------------------------------------

// The event an observer runs for; the first parameter of an observer system.
template <class E>
class On {
public:
    On(E* event, Entity target) : event_(event), target_(target) {}
    const E& event() const { return *event_; }
    E& event_mut() { return *event_; }
    const E* operator->() const { return event_; }
    // The entity the event was triggered for; a placeholder for untargeted events.
    Entity target() const { return target_; }

private:
    E* event_;
    Entity target_;
};

template <class E>
struct SystemParam<On<E>> {
    struct State {};
    static State init(World&, SystemMeta&) { return {}; }
    static bool validate(State&, World& w, SystemMeta&) {
        const TriggerContext* t = w.current_trigger();
        return t && t->event_type == type_id<E>();
    }
    static On<E> get(State&, World& w, SystemMeta&, Tick) {
        const TriggerContext* t = w.current_trigger();
        return On<E>(static_cast<E*>(t->event), t->target);
    }
};

// ---- function systems ----------------------------------------------------------------------------------------

namespace detail {

template <class P>
concept HasApply = requires(typename SystemParam<P>::State& s, World& w) {
    SystemParam<P>::apply(s, w);
};
template <class P>
concept HasDeferredQuery = requires(const typename SystemParam<P>::State& s) {
    SystemParam<P>::has_deferred(s);
};
template <class P>
concept IsExclusive = requires {
    SystemParam<P>::exclusive;
};

template <class P>
concept HasAccess = requires(ParamAccess& a) {
    SystemParam<P>::access(a);
};
template <class P>
concept CollectsAccess = requires(std::vector<ParamAccess>& out) {
    SystemParam<P>::collect_access(out);
};

// Appends the access of parameter P; a bundle adds each of its members, so conflicts inside it are found too.
template <class P>
void collect_access_one(std::vector<ParamAccess>& out) {
    if constexpr (CollectsAccess<P>) {
        SystemParam<P>::collect_access(out);
    } else if constexpr (HasAccess<P>) {
        ParamAccess a;
        a.param = std::string(type_name<P>());
        SystemParam<P>::access(a);
        out.push_back(std::move(a));
    }
}

template <class... Ps>
void BundleTraits<std::tuple<Ps...>>::collect_access(std::vector<ParamAccess>& out) {
    (collect_access_one<Ps>(out), ...);
}

template <class P>
void apply_one(typename SystemParam<P>::State& s, World& w) {
    if constexpr (HasApply<P>)
        SystemParam<P>::apply(s, w);
}

template <class... Ps>
void BundleTraits<std::tuple<Ps...>>::apply(State& s, World& w) {
    std::apply([&](auto&... st) { (apply_one<Ps>(st, w), ...); }, s);
}

template <class P>
bool has_deferred_one(const typename SystemParam<P>::State& s) {
    if constexpr (HasDeferredQuery<P>)
        return SystemParam<P>::has_deferred(s);
    else
        return false;
}

template <class... Ps>
bool BundleTraits<std::tuple<Ps...>>::has_deferred(const State& s) {
    return std::apply([&](const auto&... st) { return (has_deferred_one<Ps>(st) || ...); }, s);
}

template <class T>
struct FunctionTraits : FunctionTraits<decltype(&T::operator())> {};
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FunctionTraits<R(A...)> : FunctionTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...)> : FunctionTraits<R (*)(A...)> {};

// Parameters are taken by value, except exclusive world access.
template <class A>
using ParamOf = std::conditional_t<std::is_same_v<A, World&>, World&, std::remove_cvref_t<A>>;

std::string function_system_name(const void* function, std::string_view type_name);

template <class F, class R, class Args>
class FunctionSystem;

template <class F, class R, class... A>
class FunctionSystem<F, R, std::tuple<A...>> final : public System {
    using States = std::tuple<typename SystemParam<ParamOf<A>>::State...>;

public:
    FunctionSystem(F f, std::string name, SystemKey key) : f_(std::move(f)), key_(key) {
        meta_.name = std::move(name);
        if constexpr (sizeof...(A) > 0) {
            std::vector<ParamAccess> access;
            (collect_access_one<ParamOf<A>>(access), ...);
            check_param_conflicts(meta_.name, access);
        }
    }

    const std::string& name() const override { return meta_.name; }
    SystemKey key() const override { return key_; }
    void initialize(World& w) override {
        if (!states_)
            states_.emplace(SystemParam<ParamOf<A>>::init(w, meta_)...);
    }
    bool run(World& w) override {
        initialize(w);
        Tick this_run = w.increment_change_tick();
        bool valid =
            std::apply([&](auto&... s) { return (SystemParam<ParamOf<A>>::validate(s, w, meta_) && ...); }, *states_);
        if (!valid)
            return false;
        if constexpr (std::is_same_v<R, bool>) {
            bool answer = std::apply(
                [&](auto&... s) { return f_(SystemParam<ParamOf<A>>::get(s, w, meta_, this_run)...); }, *states_);
            meta_.last_run = this_run;
            return answer;
        } else {
            std::apply([&](auto&... s) { f_(SystemParam<ParamOf<A>>::get(s, w, meta_, this_run)...); }, *states_);
            meta_.last_run = this_run;
            return true;
        }
    }
    void apply_deferred(World& w) override {
        if (!states_)
            return;
        std::apply([&](auto&... s) { (apply_one<ParamOf<A>>(s, w), ...); }, *states_);
    }
    bool has_deferred() const override {
        if (!states_)
            return false;
        return std::apply([&](const auto&... s) { return (has_deferred_one<ParamOf<A>>(s) || ...); }, *states_);
    }
    bool is_exclusive() const override { return (IsExclusive<ParamOf<A>> || ...); }
    Tick last_run() const override { return meta_.last_run; }

private:
    F f_;
    SystemKey key_;
    SystemMeta meta_;
    std::optional<States> states_;
};

}  // namespace detail

// A plain function, function pointer or closure with one call operator: what into_system accepts.
template <class F>
concept SystemFunction = std::is_function_v<std::remove_pointer_t<std::decay_t<F>>> || requires {
    &std::decay_t<F>::operator();
};

// Wraps a function, function pointer or lambda into a system. Each call makes a new instance with its own state.
template <SystemFunction F>
std::unique_ptr<System> into_system(F f, std::string name = {}) {
    using Fn = std::decay_t<F>;
    using Traits = detail::FunctionTraits<Fn>;
    SystemKey key;
    if constexpr (std::is_pointer_v<Fn>) {
        key.function = reinterpret_cast<const void*>(f);
    } else {
        key.closure = type_id<Fn>();
        key.label = type_name<Fn>();
    }
    if (name.empty())
        name = detail::function_system_name(key.function, type_name<Fn>());
    return std::make_unique<detail::FunctionSystem<Fn, typename Traits::Result, typename Traits::Args>>(
        std::move(f), std::move(name), key);
}

template <class F>
SystemKey system_key_of(const F& f) {
    using Fn = std::decay_t<F>;
    SystemKey key;
    if constexpr (std::is_pointer_v<Fn>)
        key.function = reinterpret_cast<const void*>(f);
    else if constexpr (std::is_function_v<std::remove_reference_t<F>>)
        key.function = reinterpret_cast<const void*>(&f);
    else {
        key.closure = type_id<Fn>();
        key.label = type_name<Fn>();
    }
    return key;
}

// Adds an observer of E to the world: `f` takes On<E> first, then any other parameters.
template <class E, class F>
ObserverId add_observer(World& world, F f) {
    return world.add_observer_system(type_id<E>(), Entity::placeholder(), into_system(std::move(f)));
}
// Adds an observer of E that runs only for events triggered for `entity`; it goes when the entity is despawned.
template <class E, class F>
ObserverId observe(World& world, Entity entity, F f) {
    return world.add_observer_system(type_id<E>(), entity, into_system(std::move(f)));
}

}  // namespace engine
