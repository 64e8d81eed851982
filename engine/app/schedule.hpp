// Schedules: ordered collections of systems run one at a time in a deterministic topological order. Systems are
// grouped in system sets (enum values or unit types); sets nest, carry run conditions and order against each
// other with `before`, `after` and `chain`. Ties in the order are broken by declaration order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/ecs/system.hpp"
#include "engine/ecs/world.hpp"

namespace engine {

// ---- labels and sets -----------------------------------------------------------------------------------------

// Names a schedule: a kind (a tag type) and a value within it, e.g. Update, or OnEnter for one state value.
struct ScheduleLabel {
    TypeId kind = 0;
    std::uint64_t value = 0;
    std::string name;

    friend bool operator==(const ScheduleLabel& a, const ScheduleLabel& b) {
        return a.kind == b.kind && a.value == b.value;
    }
};

template <class Tag>
ScheduleLabel make_schedule_label(std::string name, std::uint64_t value = 0) {
    return ScheduleLabel{type_id<Tag>(), value, std::move(name)};
}

// A system set identity: an enum value or a unit type. Equal when type and value are equal.
struct SystemSet {
    TypeId type = 0;
    std::int64_t value = 0;
    std::string name;

    friend bool operator==(const SystemSet& a, const SystemSet& b) { return a.type == b.type && a.value == b.value; }
    friend bool operator<(const SystemSet& a, const SystemSet& b) {
        return a.type != b.type ? a.type < b.type : a.value < b.value;
    }
};

// Functions and lambdas are never sets: ordering against one means the systems made from it.
template <class S>
concept SetIdentity = std::is_same_v<S, SystemSet> || std::is_enum_v<S> ||
    (std::is_class_v<S>&& std::is_empty_v<S> && !std::is_invocable_v<S> && !SystemFunction<S>);

template <SetIdentity S>
SystemSet system_set(const S& s) {
    if constexpr (std::is_same_v<S, SystemSet>) {
        return s;
    } else if constexpr (std::is_enum_v<S>) {
        return SystemSet{type_id<S>(), static_cast<std::int64_t>(s), enum_name(s)};
    } else {
        return SystemSet{type_id<S>(), 0, short_type_name(type_name<S>())};
    }
}

// ---- run conditions ------------------------------------------------------------------------------------------

// A read-only test evaluated with access to the world. Made from a function returning bool (its parameters are
// deduced like a system's) or combined with &&, || and !, which short-circuit. Every copy is a new instance with
// its own state (locals, last-run tick), so one condition value used on several systems or sets answers for each
// of them on its own.
namespace detail {
template <class Args>
struct OnlyReadingParams;
template <class... A>
struct OnlyReadingParams<std::tuple<A...>> {
    static constexpr bool value = !((IsExclusive<ParamOf<A>> || HasApply<ParamOf<A>>) || ...);
};
}  // namespace detail

// A function a run condition can be made of. A condition only reads: what it queued would never be applied, so
// parameters that write later (Commands, a bundle holding them) or take the whole world are refused.
template <class F>
concept ConditionFunction =
    SystemFunction<F> && detail::OnlyReadingParams<typename detail::FunctionTraits<std::decay_t<F>>::Args>::value;

class Condition {
public:
    struct Node {
        virtual ~Node() = default;
        virtual void initialize(World& world) = 0;
        virtual bool evaluate(World& world) = 0;
        virtual std::string name() const = 0;
        // A fresh instance of the same test.
        virtual std::unique_ptr<Node> clone() const = 0;
    };

    Condition() = default;
    template <ConditionFunction F>
    requires(!std::is_same_v<std::decay_t<F>, Condition>) Condition(F f)
        : Condition(from_factory(make_factory(std::move(f)))) {}
    Condition(const Condition& other) : node_(other.node_ ? other.node_->clone() : nullptr) {}
    Condition(Condition&&) noexcept = default;
    Condition& operator=(const Condition& other) {
        if (this != &other)
            node_ = other.node_ ? other.node_->clone() : nullptr;
        return *this;
    }
    Condition& operator=(Condition&&) noexcept = default;
    ~Condition();

    // A condition running systems made by `make`, one per instance.
    static Condition from_factory(std::function<std::unique_ptr<System>()> make);
    // A default-constructed (empty) condition always holds.
    void initialize(World& world) const {
        if (node_)
            node_->initialize(world);
    }
    bool evaluate(World& world) const { return !node_ || node_->evaluate(world); }
    std::string name() const { return node_ ? node_->name() : std::string(); }
    explicit operator bool() const { return node_ != nullptr; }

    friend Condition operator&&(Condition a, Condition b);
    friend Condition operator||(Condition a, Condition b);
    friend Condition operator!(Condition a);

private:
    template <class F>
    static std::function<std::unique_ptr<System>()> make_factory(F f) {
        if constexpr (std::is_copy_constructible_v<F>) {
            return [f = std::move(f)] { return into_system(f); };
        } else {
            // A function object that cannot be copied makes one instance; copying the condition stops the program.
            auto once = std::make_shared<std::optional<F>>(std::move(f));
            return [once]() -> std::unique_ptr<System> {
                if (!*once)
                    fatal(fmt::format("run condition {} cannot be copied: its function object cannot be copied",
                                      type_name<F>()));
                auto system = into_system(std::move(**once));
                once->reset();
                return system;
            };
        }
    }
    explicit Condition(std::unique_ptr<Node> node) : node_(std::move(node)) {}
    std::unique_ptr<Node> node_;
};

inline Condition and_(Condition a, Condition b) {
    return std::move(a) && std::move(b);
}
inline Condition or_(Condition a, Condition b) {
    return std::move(a) || std::move(b);
}
inline Condition not_(Condition a) {
    return !std::move(a);
}

// True when resource T exists.
template <class T>
Condition resource_exists() {
    return Condition([](OptRes<T> r) { return static_cast<bool>(r); });
}
// True when resource T exists and holds `value`.
template <class T>
Condition resource_equals(T value) {
    return Condition([value](OptRes<T> r) { return r && r.get() == value; });
}

// ---- configuration builders ----------------------------------------------------------------------------------

// Something a system or set is ordered against: a set, or every system made from one function.
using OrderTarget = std::variant<SystemSet, SystemKey>;

template <class X>
OrderTarget order_target(const X& x) {
    if constexpr (SetIdentity<X>)
        return system_set(x);
    else
        return system_key_of(x);
}

// One or more systems with their sets, order and conditions, ready to be added to a schedule. Groups nest:
// systems(a, systems(b, c).chain()).chain() orders a before b and c, and b before c.
class SystemConfigs {
public:
    struct Node {
        std::unique_ptr<System> system;
        std::vector<SystemSet> sets;
        std::vector<OrderTarget> before;
        std::vector<OrderTarget> after;
        std::vector<Condition> conditions;
    };
    // Conditions shared by the nodes [first, last), evaluated once per run like a set's.
    struct Group {
        std::size_t first = 0;
        std::size_t last = 0;
        std::vector<Condition> conditions;
    };

    SystemConfigs() = default;
    explicit SystemConfigs(std::unique_ptr<System> system) {
        nodes.push_back(Node{std::move(system), {}, {}, {}, {}});
        members.emplace_back(0, 1);
    }

    template <class S>
    SystemConfigs&& in_set(const S& set) && {
        for (auto& n : nodes)
            n.sets.push_back(system_set(set));
        return std::move(*this);
    }
    template <class X>
    SystemConfigs&& before(const X& x) && {
        for (auto& n : nodes)
            n.before.push_back(order_target(x));
        return std::move(*this);
    }
    template <class X>
    SystemConfigs&& after(const X& x) && {
        for (auto& n : nodes)
            n.after.push_back(order_target(x));
        return std::move(*this);
    }
    // One condition for the whole group: with several systems it is evaluated once per run, like a set's.
    SystemConfigs&& run_if(Condition condition) &&;
    // Each member runs after the previous one, with its commands applied in between.
    SystemConfigs&& chain() &&;
    // Adds `part` as one more member.
    void append(SystemConfigs&& part);

    std::vector<Node> nodes;
    // Orderings between nodes of this group, by node index: first before second.
    std::vector<std::pair<std::size_t, std::size_t>> links;
    // The members as node ranges [first, last): what `chain` orders.
    std::vector<std::pair<std::size_t, std::size_t>> members;
    std::vector<Group> groups;
};

template <class F>
SystemConfigs make_system_configs(F&& f) {
    if constexpr (std::is_same_v<std::decay_t<F>, SystemConfigs>)
        return std::forward<F>(f);
    else if constexpr (std::is_same_v<std::decay_t<F>, std::unique_ptr<System>>)
        return SystemConfigs(std::forward<F>(f));
    else
        return SystemConfigs(into_system(std::forward<F>(f)));
}

// A single system to configure: system(f).in_set(FramePhaseSet::Ui).after(g).run_if(c).
template <class F>
SystemConfigs system(F&& f) {
    return make_system_configs(std::forward<F>(f));
}

// Several systems configured together: systems(a, b, system(c).in_set(X)).chain(). A member may itself be a
// group, which keeps its own chain and conditions.
template <class... Fs>
SystemConfigs systems(Fs&&... fs) {
    SystemConfigs out;
    (out.append(make_system_configs(std::forward<Fs>(fs))), ...);
    return out;
}

// One or more sets with their parents, order and conditions.
class SetConfigs {
public:
    std::vector<SystemSet> sets;
    std::vector<SystemSet> parents;
    std::vector<OrderTarget> before_targets;
    std::vector<OrderTarget> after_targets;
    std::vector<Condition> conditions;
    bool chained = false;

    template <class S>
    SetConfigs&& in_set(const S& set) && {
        parents.push_back(system_set(set));
        return std::move(*this);
    }
    template <class X>
    SetConfigs&& before(const X& x) && {
        before_targets.push_back(order_target(x));
        return std::move(*this);
    }
    template <class X>
    SetConfigs&& after(const X& x) && {
        after_targets.push_back(order_target(x));
        return std::move(*this);
    }
    // Conditions on the listed sets as a whole: evaluated once per schedule run, before the first system of any
    // of them; when one is false every system of every listed set (nested sets included) is skipped.
    SetConfigs&& run_if(Condition condition) && {
        conditions.push_back(std::move(condition));
        return std::move(*this);
    }
    SetConfigs&& chain() && {
        chained = true;
        return std::move(*this);
    }
};

template <class... Ss>
SetConfigs sets(const Ss&... s) {
    SetConfigs out;
    (out.sets.push_back(system_set(s)), ...);
    return out;
}

// ---- schedules -----------------------------------------------------------------------------------------------

enum class ExecutorKind { SingleThreaded, Simple };

class Schedule {
public:
    explicit Schedule(ScheduleLabel label);
    ~Schedule();
    Schedule(Schedule&&) noexcept;

    const ScheduleLabel& label() const { return label_; }
    void add_systems(SystemConfigs configs);
    void configure_sets(SetConfigs configs);

    // Runs every system once in the resolved order; conditions decide which run.
    void run(World& world);
    // Resolves the order now. An ordering cycle stops the program naming the systems on it; so does ordering
    // against a set or function that has no place in this schedule, or a set against its own member.
    void initialize(World& world);
    // Applies commands still pending in the systems' queues.
    void apply_deferred(World& world);

    // Whether each system's commands are applied right after it runs (the default). When off, they stay pending
    // until `apply_deferred` is called.
    void set_apply_final_deferred(bool apply) { apply_deferred_ = apply; }
    bool apply_final_deferred() const { return apply_deferred_; }
    void set_executor_kind(ExecutorKind kind) { executor_ = kind; }
    ExecutorKind executor_kind() const { return executor_; }

    std::size_t system_count() const { return systems_.size(); }
    // System names in the resolved order (resolving first when needed).
    std::vector<std::string> ordered_system_names(World& world);

private:
    struct SystemNode {
        std::unique_ptr<System> system;
        std::vector<std::size_t> sets;       // direct sets, indices into sets_
        std::vector<std::size_t> ancestors;  // every enclosing set, outermost first
        std::vector<Condition> conditions;
    };
    struct SetNode {
        SystemSet set;
        std::vector<std::size_t> parents;
        std::vector<Condition> conditions;
    };
    // An ordering endpoint: a set, every system of a function, or one system instance.
    using Endpoint = std::variant<SystemSet, SystemKey, std::size_t>;
    struct Edge {
        Endpoint before;
        Endpoint after;
    };
    static Endpoint endpoint(const OrderTarget& t) {
        return std::visit([](const auto& v) -> Endpoint { return v; }, t);
    }

    std::size_t set_index(const SystemSet& set);
    std::size_t anonymous_set(std::vector<Condition> conditions);
    // Takes over the systems, sets and orderings of `other` (added while this schedule was out running).
    void absorb(Schedule&& other);
    std::vector<std::size_t> expand(const Endpoint& target) const;
    // Stops the program when an ordering names nothing in this schedule or orders a set against its own member.
    void check_edge(const Edge& edge, const std::vector<std::size_t>& before,
                    const std::vector<std::size_t>& after) const;
    std::string endpoint_name(const Endpoint& e) const;
    void build(World& world);
    [[noreturn]] void report_cycle(const std::vector<std::vector<std::size_t>>& successors,
                                   const std::vector<std::size_t>& remaining) const;

    friend class Schedules;

    ScheduleLabel label_;
    std::vector<SystemNode> systems_;
    std::vector<SetNode> sets_;
    std::map<SystemSet, std::size_t> set_lookup_;
    std::vector<Edge> edges_;
    std::vector<std::size_t> order_;
    std::vector<signed char> set_results_;  // per run: -1 not evaluated yet, 0 false, 1 true
    bool dirty_ = true;
    bool apply_deferred_ = true;
    ExecutorKind executor_ = ExecutorKind::SingleThreaded;
    std::size_t anonymous_sets_ = 0;
};

// Every schedule of a world, by label; kept as a resource of that world.
class Schedules {
public:
    Schedule& entry(const ScheduleLabel& label);
    Schedule* get(const ScheduleLabel& label);
    bool contains(const ScheduleLabel& label) const;
    // Takes the schedule out (to run it with the whole world); put it back with `insert`.
    std::unique_ptr<Schedule> take(const ScheduleLabel& label);
    // Puts a schedule back. Systems added under its label while it was out join it.
    void insert(std::unique_ptr<Schedule> schedule);
    std::vector<ScheduleLabel> labels() const;

private:
    struct LabelHash {
        std::size_t operator()(const ScheduleLabel& l) const {
            return std::hash<std::uint64_t>{}(l.kind * 1000003ULL ^ l.value);
        }
    };
    std::unordered_map<ScheduleLabel, std::unique_ptr<Schedule>, LabelHash> schedules_;
};

// Runs the schedule with this label in `world`. Returns false (doing nothing) when the world has no such schedule.
bool run_schedule(World& world, const ScheduleLabel& label);

}  // namespace engine
