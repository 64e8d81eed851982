#include "engine/app/schedule.hpp"

#include <algorithm>
#include <queue>

#include "engine/log/log.hpp"

namespace engine {

// ---- conditions ----------------------------------------------------------------------------------------------

namespace {

struct SystemCondition final : Condition::Node {
    explicit SystemCondition(std::function<std::unique_ptr<System>()> m) : make(std::move(m)), system(make()) {}
    void initialize(World& world) override { system->initialize(world); }
    bool evaluate(World& world) override { return system->run(world); }
    std::string name() const override { return system->name(); }
    std::unique_ptr<Node> clone() const override { return std::make_unique<SystemCondition>(make); }
    std::function<std::unique_ptr<System>()> make;
    std::unique_ptr<System> system;
};

struct AndCondition final : Condition::Node {
    AndCondition(Condition a, Condition b) : a(std::move(a)), b(std::move(b)) {}
    void initialize(World& world) override {
        a.initialize(world);
        b.initialize(world);
    }
    bool evaluate(World& world) override { return a.evaluate(world) && b.evaluate(world); }
    std::string name() const override { return "(" + a.name() + " && " + b.name() + ")"; }
    std::unique_ptr<Node> clone() const override { return std::make_unique<AndCondition>(a, b); }
    Condition a, b;
};

struct OrCondition final : Condition::Node {
    OrCondition(Condition a, Condition b) : a(std::move(a)), b(std::move(b)) {}
    void initialize(World& world) override {
        a.initialize(world);
        b.initialize(world);
    }
    bool evaluate(World& world) override { return a.evaluate(world) || b.evaluate(world); }
    std::string name() const override { return "(" + a.name() + " || " + b.name() + ")"; }
    std::unique_ptr<Node> clone() const override { return std::make_unique<OrCondition>(a, b); }
    Condition a, b;
};

struct NotCondition final : Condition::Node {
    explicit NotCondition(Condition a) : a(std::move(a)) {}
    void initialize(World& world) override { a.initialize(world); }
    bool evaluate(World& world) override { return !a.evaluate(world); }
    std::string name() const override { return "!" + a.name(); }
    std::unique_ptr<Node> clone() const override { return std::make_unique<NotCondition>(a); }
    Condition a;
};

}  // namespace

Condition::~Condition() = default;

Condition Condition::from_factory(std::function<std::unique_ptr<System>()> make) {
    return Condition(std::make_unique<SystemCondition>(std::move(make)));
}
Condition operator&&(Condition a, Condition b) {
    return Condition(std::make_unique<AndCondition>(std::move(a), std::move(b)));
}
Condition operator||(Condition a, Condition b) {
    return Condition(std::make_unique<OrCondition>(std::move(a), std::move(b)));
}
Condition operator!(Condition a) {
    return Condition(std::make_unique<NotCondition>(std::move(a)));
}

SystemConfigs&& SystemConfigs::run_if(Condition condition) && {
    if (nodes.size() == 1) {
        nodes.front().conditions.push_back(std::move(condition));
    } else if (!groups.empty() && groups.back().first == 0 && groups.back().last == nodes.size()) {
        groups.back().conditions.push_back(std::move(condition));
    } else {
        groups.push_back(Group{0, nodes.size(), {std::move(condition)}});
    }
    return std::move(*this);
}

SystemConfigs&& SystemConfigs::chain() && {
    for (std::size_t m = 1; m < members.size(); ++m)
        for (std::size_t a = members[m - 1].first; a < members[m - 1].second; ++a)
            for (std::size_t b = members[m].first; b < members[m].second; ++b)
                links.emplace_back(a, b);
    return std::move(*this);
}

void SystemConfigs::append(SystemConfigs&& part) {
    std::size_t offset = nodes.size();
    for (auto& n : part.nodes)
        nodes.push_back(std::move(n));
    for (auto [a, b] : part.links)
        links.emplace_back(a + offset, b + offset);
    for (auto& g : part.groups)
        groups.push_back(Group{g.first + offset, g.last + offset, std::move(g.conditions)});
    members.emplace_back(offset, nodes.size());
}

// ---- schedule ------------------------------------------------------------------------------------------------

namespace {
struct AnonymousSet {};
}  // namespace

Schedule::Schedule(ScheduleLabel label) : label_(std::move(label)) {}
Schedule::~Schedule() = default;
Schedule::Schedule(Schedule&&) noexcept = default;

std::size_t Schedule::set_index(const SystemSet& set) {
    auto it = set_lookup_.find(set);
    if (it != set_lookup_.end())
        return it->second;
    sets_.push_back(SetNode{set, {}, {}});
    set_lookup_.emplace(set, sets_.size() - 1);
    return sets_.size() - 1;
}

std::size_t Schedule::anonymous_set(std::vector<Condition> conditions) {
    SystemSet anonymous{type_id<AnonymousSet>(), static_cast<std::int64_t>(anonymous_sets_++), "anonymous set"};
    std::size_t index = set_index(anonymous);
    sets_[index].conditions = std::move(conditions);
    return index;
}

void Schedule::add_systems(SystemConfigs configs) {
    dirty_ = true;
    std::size_t first = systems_.size();
    for (auto& node : configs.nodes) {
        SystemNode added;
        added.system = std::move(node.system);
        for (const SystemSet& s : node.sets)
            added.sets.push_back(set_index(s));
        added.conditions = std::move(node.conditions);
        // Constraints belong to this instance, not to other systems made from the same function.
        std::size_t self = systems_.size();
        for (auto& target : node.before)
            edges_.push_back(Edge{self, endpoint(target)});
        for (auto& target : node.after)
            edges_.push_back(Edge{endpoint(target), self});
        systems_.push_back(std::move(added));
    }
    // Shared conditions go on an anonymous set, so they are evaluated once per run.
    for (auto& group : configs.groups) {
        std::size_t set = anonymous_set(std::move(group.conditions));
        for (std::size_t i = group.first; i < group.last; ++i)
            systems_[first + i].sets.push_back(set);
    }
    for (auto [a, b] : configs.links)
        edges_.push_back(Edge{first + a, first + b});
}

void Schedule::configure_sets(SetConfigs configs) {
    dirty_ = true;
    std::vector<std::size_t> indices;
    for (const SystemSet& s : configs.sets)
        indices.push_back(set_index(s));
    auto add_parent = [&](std::size_t set, std::size_t parent) {
        auto& parents = sets_[set].parents;
        if (std::find(parents.begin(), parents.end(), parent) == parents.end())
            parents.push_back(parent);
    };
    // Conditions of several sets belong to them as a whole: an anonymous parent carries them.
    if (indices.size() > 1 && !configs.conditions.empty()) {
        std::size_t parent = anonymous_set(std::move(configs.conditions));
        for (std::size_t i : indices)
            add_parent(i, parent);
    } else {
        for (std::size_t i : indices)
            for (auto& c : configs.conditions)
                sets_[i].conditions.push_back(c);
    }
    for (std::size_t i : indices) {
        for (const SystemSet& p : configs.parents)
            add_parent(i, set_index(p));
        for (auto& t : configs.before_targets)
            edges_.push_back(Edge{sets_[i].set, endpoint(t)});
        for (auto& t : configs.after_targets)
            edges_.push_back(Edge{endpoint(t), sets_[i].set});
    }
    if (configs.chained)
        for (std::size_t i = 1; i < indices.size(); ++i)
            edges_.push_back(Edge{sets_[indices[i - 1]].set, sets_[indices[i]].set});
}

void Schedule::absorb(Schedule&& other) {
    dirty_ = true;
    std::vector<std::size_t> set_map;
    for (const SetNode& set : other.sets_) {
        if (set.set.type == type_id<AnonymousSet>())
            set_map.push_back(anonymous_set({}));
        else
            set_map.push_back(set_index(set.set));
    }
    for (std::size_t i = 0; i < other.sets_.size(); ++i) {
        SetNode& mine = sets_[set_map[i]];
        for (std::size_t p : other.sets_[i].parents)
            if (std::find(mine.parents.begin(), mine.parents.end(), set_map[p]) == mine.parents.end())
                mine.parents.push_back(set_map[p]);
        for (auto& c : other.sets_[i].conditions)
            mine.conditions.push_back(std::move(c));
    }
    std::size_t offset = systems_.size();
    for (auto& node : other.systems_) {
        for (std::size_t& s : node.sets)
            s = set_map[s];
        node.ancestors.clear();
        systems_.push_back(std::move(node));
    }
    auto shift = [&](Endpoint e) -> Endpoint {
        if (const auto* index = std::get_if<std::size_t>(&e))
            return *index + offset;
        return e;
    };
    for (const Edge& e : other.edges_)
        edges_.push_back(Edge{shift(e.before), shift(e.after)});
}

std::vector<std::size_t> Schedule::expand(const Endpoint& target) const {
    std::vector<std::size_t> out;
    if (const auto* index = std::get_if<std::size_t>(&target))
        return {*index};
    if (const auto* key = std::get_if<SystemKey>(&target)) {
        for (std::size_t i = 0; i < systems_.size(); ++i)
            if (systems_[i].system->key() == *key)
                out.push_back(i);
        return out;
    }
    auto it = set_lookup_.find(std::get<SystemSet>(target));
    if (it == set_lookup_.end())
        return out;
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        const auto& anc = systems_[i].ancestors;
        if (std::find(anc.begin(), anc.end(), it->second) != anc.end())
            out.push_back(i);
    }
    return out;
}

void Schedule::build(World& world) {
    // Enclosing sets of each system, outermost first, without repeats.
    for (auto& node : systems_) {
        node.ancestors.clear();
        std::vector<std::size_t> visiting;
        std::function<void(std::size_t)> visit = [&](std::size_t set) {
            if (std::find(node.ancestors.begin(), node.ancestors.end(), set) != node.ancestors.end())
                return;
            if (std::find(visiting.begin(), visiting.end(), set) != visiting.end())
                fatal(
                    fmt::format("system set {} is nested in itself in schedule {}", sets_[set].set.name, label_.name));
            visiting.push_back(set);
            for (std::size_t parent : sets_[set].parents)
                visit(parent);
            visiting.pop_back();
            node.ancestors.push_back(set);
        };
        for (std::size_t s : node.sets)
            visit(s);
    }

    std::size_t n = systems_.size();
    std::vector<std::vector<std::size_t>> successors(n);
    std::vector<std::size_t> indegree(n, 0);
    auto add_edge = [&](std::size_t a, std::size_t b) {
        if (a == b)
            return;
        auto& succ = successors[a];
        if (std::find(succ.begin(), succ.end(), b) != succ.end())
            return;
        succ.push_back(b);
        ++indegree[b];
    };
    for (const Edge& e : edges_) {
        auto before = expand(e.before);
        auto after = expand(e.after);
        check_edge(e, before, after);
        for (std::size_t a : before)
            for (std::size_t b : after)
                add_edge(a, b);
    }

    // Kahn's algorithm; among ready systems the earliest declared goes first.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    std::vector<std::size_t> remaining = indegree;
    for (std::size_t i = 0; i < n; ++i)
        if (remaining[i] == 0)
            ready.push(i);
    order_.clear();
    while (!ready.empty()) {
        std::size_t next = ready.top();
        ready.pop();
        order_.push_back(next);
        for (std::size_t s : successors[next])
            if (--remaining[s] == 0)
                ready.push(s);
    }
    if (order_.size() != n)
        report_cycle(successors, remaining);

    for (auto& node : systems_)
        node.system->initialize(world);
    for (auto& node : systems_)
        for (auto& c : node.conditions)
            c.initialize(world);
    for (auto& set : sets_)
        for (auto& c : set.conditions)
            c.initialize(world);
    dirty_ = false;
}

std::string Schedule::endpoint_name(const Endpoint& e) const {
    if (const auto* index = std::get_if<std::size_t>(&e))
        return systems_[*index].system->name();
    if (const auto* set = std::get_if<SystemSet>(&e))
        return fmt::format("system set {}", set->name);
    const SystemKey& key = std::get<SystemKey>(e);
    if (key.function) {
        std::string name = symbol_name(key.function);
        return name.empty() ? std::string("a function") : name;
    }
    return std::string(key.label);
}

void Schedule::check_edge(const Edge& edge, const std::vector<std::size_t>& before,
                          const std::vector<std::size_t>& after) const {
    // A set exists when something placed it in this schedule (a member, a configuration, a nested set); a function
    // when a system made from it is here.
    auto missing = [&](const Endpoint& e, const std::vector<std::size_t>& expanded) {
        if (const auto* set = std::get_if<SystemSet>(&e))
            return set_lookup_.find(*set) == set_lookup_.end();
        return expanded.empty();
    };
    for (const Endpoint* e : {&edge.before, &edge.after}) {
        const Endpoint& other = e == &edge.before ? edge.after : edge.before;
        if (missing(*e, e == &edge.before ? before : after))
            fatal(fmt::format("{} is ordered against {}, which is not in schedule {}", endpoint_name(other),
                              endpoint_name(*e), label_.name));
    }
    bool involves_set = std::holds_alternative<SystemSet>(edge.before) || std::holds_alternative<SystemSet>(edge.after);
    if (!involves_set)
        return;
    for (std::size_t a : before)
        if (std::find(after.begin(), after.end(), a) != after.end())
            fatal(fmt::format("{} is ordered before {} in schedule {}, but {} belongs to both",
                              endpoint_name(edge.before), endpoint_name(edge.after), label_.name,
                              systems_[a].system->name()));
}

void Schedule::report_cycle(const std::vector<std::vector<std::size_t>>& successors,
                            const std::vector<std::size_t>& remaining) const {
    // A system left unordered has a predecessor that is left too, so walking backwards through such predecessors
    // repeats a system; the stretch between the repeats is a cycle. (Walking forwards could end at a system that
    // merely lies behind a cycle.)
    std::size_t n = systems_.size();
    std::vector<std::vector<std::size_t>> predecessors(n);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b : successors[a])
            predecessors[b].push_back(a);
    constexpr std::size_t kUnseen = static_cast<std::size_t>(-1);
    std::size_t current = 0;
    while (remaining[current] == 0)
        ++current;
    std::vector<std::size_t> path;
    std::vector<std::size_t> seen_at(n, kUnseen);
    while (seen_at[current] == kUnseen) {
        seen_at[current] = path.size();
        path.push_back(current);
        for (std::size_t p : predecessors[current])
            if (remaining[p] > 0) {
                current = p;
                break;
            }
    }
    std::vector<std::size_t> cycle(path.begin() + static_cast<std::ptrdiff_t>(seen_at[current]), path.end());
    std::reverse(cycle.begin(), cycle.end());
    std::string names;
    for (std::size_t i : cycle)
        names += systems_[i].system->name() + " -> ";
    names += systems_[cycle.front()].system->name();
    fatal(fmt::format("schedule {} has an ordering cycle: {}", label_.name, names));
}

void Schedule::initialize(World& world) {
    if (dirty_)
        build(world);
}

void Schedule::run(World& world) {
    initialize(world);
    // Set conditions are evaluated once per run, when the first system of the set is reached.
    std::vector<signed char>& set_result = set_results_;
    set_result.assign(sets_.size(), -1);
    for (std::size_t index : order_) {
        SystemNode& node = systems_[index];
        bool run = true;
        for (std::size_t set : node.ancestors) {
            if (set_result[set] < 0) {
                bool ok = true;
                for (auto& c : sets_[set].conditions)
                    if (!c.evaluate(world)) {
                        ok = false;
                        break;
                    }
                set_result[set] = ok ? 1 : 0;
            }
            if (set_result[set] == 0) {
                run = false;
                break;
            }
        }
        if (!run)
            continue;
        for (auto& c : node.conditions)
            if (!c.evaluate(world)) {
                run = false;
                break;
            }
        if (!run)
            continue;
        if (node.system->is_exclusive())
            world.flush();
        node.system->run(world);
        if (apply_deferred_)
            node.system->apply_deferred(world);
    }
}

void Schedule::apply_deferred(World& world) {
    for (std::size_t index : order_)
        systems_[index].system->apply_deferred(world);
}

std::vector<std::string> Schedule::ordered_system_names(World& world) {
    initialize(world);
    std::vector<std::string> names;
    for (std::size_t index : order_)
        names.push_back(systems_[index].system->name());
    return names;
}

// ---- schedules -----------------------------------------------------------------------------------------------

Schedule& Schedules::entry(const ScheduleLabel& label) {
    auto& slot = schedules_[label];
    if (!slot)
        slot = std::make_unique<Schedule>(label);
    return *slot;
}

Schedule* Schedules::get(const ScheduleLabel& label) {
    auto it = schedules_.find(label);
    return it == schedules_.end() ? nullptr : it->second.get();
}

bool Schedules::contains(const ScheduleLabel& label) const {
    auto it = schedules_.find(label);
    return it != schedules_.end() && it->second != nullptr;
}

// The slot stays in the map while its schedule is out, so running a schedule every frame allocates nothing.
std::unique_ptr<Schedule> Schedules::take(const ScheduleLabel& label) {
    auto it = schedules_.find(label);
    if (it == schedules_.end())
        return nullptr;
    return std::move(it->second);
}

void Schedules::insert(std::unique_ptr<Schedule> schedule) {
    auto& slot = schedules_[schedule->label()];
    if (slot)
        schedule->absorb(std::move(*slot));
    slot = std::move(schedule);
}

std::vector<ScheduleLabel> Schedules::labels() const {
    std::vector<ScheduleLabel> out;
    for (auto& [label, schedule] : schedules_)
        if (schedule)
            out.push_back(label);
    return out;
}

bool run_schedule(World& world, const ScheduleLabel& label) {
    auto* schedules = world.get_resource_mut_untracked<Schedules>();
    if (!schedules)
        return false;
    auto schedule = schedules->take(label);
    if (!schedule)
        return false;
    schedule->run(world);
    world.resource<Schedules>().insert(std::move(schedule));
    return true;
}

}  // namespace engine
