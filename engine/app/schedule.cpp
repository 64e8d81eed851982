#include "engine/app/schedule.hpp"

#include <algorithm>
#include <queue>

#include "engine/log/log.hpp"

namespace engine {

// ---- conditions ----------------------------------------------------------------------------------------------

namespace {

struct SystemCondition final : Condition::Node {
    explicit SystemCondition(std::unique_ptr<System> s) : system(std::move(s)) {}
    void initialize(World& world) override { system->initialize(world); }
    bool evaluate(World& world) override { return system->run(world); }
    std::string name() const override { return system->name(); }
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
    Condition a, b;
};

struct NotCondition final : Condition::Node {
    explicit NotCondition(Condition a) : a(std::move(a)) {}
    void initialize(World& world) override { a.initialize(world); }
    bool evaluate(World& world) override { return !a.evaluate(world); }
    std::string name() const override { return "!" + a.name(); }
    Condition a;
};

}  // namespace

Condition Condition::from_system(std::unique_ptr<System> system) {
    return Condition(std::make_shared<SystemCondition>(std::move(system)));
}
Condition operator&&(Condition a, Condition b) {
    return Condition(std::make_shared<AndCondition>(std::move(a), std::move(b)));
}
Condition operator||(Condition a, Condition b) {
    return Condition(std::make_shared<OrCondition>(std::move(a), std::move(b)));
}
Condition operator!(Condition a) { return Condition(std::make_shared<NotCondition>(std::move(a))); }

SystemConfigs&& SystemConfigs::run_if(Condition condition) && {
    if (nodes.size() == 1)
        nodes.front().conditions.push_back(std::move(condition));
    else
        group_conditions.push_back(std::move(condition));
    return std::move(*this);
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
    if (it != set_lookup_.end()) return it->second;
    sets_.push_back(SetNode{set, {}, {}});
    set_lookup_.emplace(set, sets_.size() - 1);
    return sets_.size() - 1;
}

void Schedule::add_systems(SystemConfigs configs) {
    dirty_ = true;
    std::optional<std::size_t> group_set;
    if (!configs.group_conditions.empty()) {
        SystemSet anonymous{type_id<AnonymousSet>(), static_cast<std::int64_t>(anonymous_sets_++),
                            "anonymous condition set"};
        group_set = set_index(anonymous);
        sets_[*group_set].conditions = std::move(configs.group_conditions);
    }
    std::size_t first = systems_.size();
    for (auto& node : configs.nodes) {
        SystemNode added;
        added.system = std::move(node.system);
        for (const SystemSet& s : node.sets) added.sets.push_back(set_index(s));
        if (group_set) added.sets.push_back(*group_set);
        added.conditions = std::move(node.conditions);
        // Constraints belong to this instance, not to other systems made from the same function.
        std::size_t self = systems_.size();
        for (auto& target : node.before) edges_.push_back(Edge{self, endpoint(target)});
        for (auto& target : node.after) edges_.push_back(Edge{endpoint(target), self});
        systems_.push_back(std::move(added));
    }
    if (configs.chained)
        for (std::size_t i = first + 1; i < systems_.size(); ++i) edges_.push_back(Edge{i - 1, i});
}

void Schedule::configure_sets(SetConfigs configs) {
    dirty_ = true;
    std::vector<std::size_t> indices;
    for (const SystemSet& s : configs.sets) indices.push_back(set_index(s));
    for (std::size_t i : indices) {
        for (const SystemSet& p : configs.parents) {
            std::size_t parent = set_index(p);
            if (std::find(sets_[i].parents.begin(), sets_[i].parents.end(), parent) == sets_[i].parents.end())
                sets_[i].parents.push_back(parent);
        }
        for (auto& c : configs.conditions) sets_[i].conditions.push_back(c);
        for (auto& t : configs.before_targets) edges_.push_back(Edge{sets_[i].set, endpoint(t)});
        for (auto& t : configs.after_targets) edges_.push_back(Edge{endpoint(t), sets_[i].set});
    }
    if (configs.chained)
        for (std::size_t i = 1; i < indices.size(); ++i)
            edges_.push_back(Edge{sets_[indices[i - 1]].set, sets_[indices[i]].set});
}

std::vector<std::size_t> Schedule::expand(const Endpoint& target) const {
    std::vector<std::size_t> out;
    if (const auto* index = std::get_if<std::size_t>(&target)) return {*index};
    if (const auto* key = std::get_if<SystemKey>(&target)) {
        for (std::size_t i = 0; i < systems_.size(); ++i)
            if (systems_[i].system->key() == *key) out.push_back(i);
        return out;
    }
    auto it = set_lookup_.find(std::get<SystemSet>(target));
    if (it == set_lookup_.end()) return out;
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        const auto& anc = systems_[i].ancestors;
        if (std::find(anc.begin(), anc.end(), it->second) != anc.end()) out.push_back(i);
    }
    return out;
}

void Schedule::build(World& world) {
    // Enclosing sets of each system, outermost first, without repeats.
    for (auto& node : systems_) {
        node.ancestors.clear();
        std::vector<std::size_t> visiting;
        std::function<void(std::size_t)> visit = [&](std::size_t set) {
            if (std::find(node.ancestors.begin(), node.ancestors.end(), set) != node.ancestors.end()) return;
            if (std::find(visiting.begin(), visiting.end(), set) != visiting.end())
                fatal(fmt::format("system set {} is nested in itself in schedule {}", sets_[set].set.name,
                                  label_.name));
            visiting.push_back(set);
            for (std::size_t parent : sets_[set].parents) visit(parent);
            visiting.pop_back();
            node.ancestors.push_back(set);
        };
        for (std::size_t s : node.sets) visit(s);
    }

    std::size_t n = systems_.size();
    std::vector<std::vector<std::size_t>> successors(n);
    std::vector<std::size_t> indegree(n, 0);
    auto add_edge = [&](std::size_t a, std::size_t b) {
        if (a == b) return;
        auto& succ = successors[a];
        if (std::find(succ.begin(), succ.end(), b) != succ.end()) return;
        succ.push_back(b);
        ++indegree[b];
    };
    for (const Edge& e : edges_) {
        auto before = expand(e.before);
        auto after = expand(e.after);
        for (std::size_t a : before)
            for (std::size_t b : after) add_edge(a, b);
    }

    // Kahn's algorithm; among ready systems the earliest declared goes first.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    std::vector<std::size_t> remaining = indegree;
    for (std::size_t i = 0; i < n; ++i)
        if (remaining[i] == 0) ready.push(i);
    order_.clear();
    while (!ready.empty()) {
        std::size_t next = ready.top();
        ready.pop();
        order_.push_back(next);
        for (std::size_t s : successors[next])
            if (--remaining[s] == 0) ready.push(s);
    }
    if (order_.size() != n) report_cycle(successors, remaining);

    for (auto& node : systems_) node.system->initialize(world);
    for (auto& node : systems_)
        for (auto& c : node.conditions) c.initialize(world);
    for (auto& set : sets_)
        for (auto& c : set.conditions) c.initialize(world);
    dirty_ = false;
}

void Schedule::report_cycle(const std::vector<std::vector<std::size_t>>& successors,
                            const std::vector<std::size_t>& indegree) const {
    // Every system left with a positive in-degree lies on or behind a cycle; walk from one until a system repeats.
    std::size_t start = 0;
    while (indegree[start] == 0) ++start;
    std::vector<std::size_t> path;
    std::vector<int> seen_at(systems_.size(), -1);
    std::size_t current = start;
    while (seen_at[current] < 0) {
        seen_at[current] = static_cast<int>(path.size());
        path.push_back(current);
        std::size_t next = current;
        for (std::size_t s : successors[current])
            if (indegree[s] > 0) {
                next = s;
                break;
            }
        current = next;
    }
    std::string names;
    for (std::size_t i = static_cast<std::size_t>(seen_at[current]); i < path.size(); ++i)
        names += systems_[path[i]].system->name() + " -> ";
    names += systems_[current].system->name();
    fatal(fmt::format("schedule {} has an ordering cycle: {}", label_.name, names));
}

void Schedule::initialize(World& world) {
    if (dirty_) build(world);
}

void Schedule::run(World& world) {
    initialize(world);
    // Set conditions are evaluated once per run, when the first system of the set is reached.
    std::vector<signed char> set_result(sets_.size(), -1);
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
        if (!run) continue;
        for (auto& c : node.conditions)
            if (!c.evaluate(world)) {
                run = false;
                break;
            }
        if (!run) continue;
        if (node.system->is_exclusive()) world.flush();
        node.system->run(world);
        if (apply_deferred_) node.system->apply_deferred(world);
    }
}

void Schedule::apply_deferred(World& world) {
    for (std::size_t index : order_) systems_[index].system->apply_deferred(world);
}

std::vector<std::string> Schedule::ordered_system_names(World& world) {
    initialize(world);
    std::vector<std::string> names;
    for (std::size_t index : order_) names.push_back(systems_[index].system->name());
    return names;
}

// ---- schedules -----------------------------------------------------------------------------------------------

Schedule& Schedules::entry(const ScheduleLabel& label) {
    auto& slot = schedules_[label];
    if (!slot) slot = std::make_unique<Schedule>(label);
    return *slot;
}

Schedule* Schedules::get(const ScheduleLabel& label) {
    auto it = schedules_.find(label);
    return it == schedules_.end() ? nullptr : it->second.get();
}

bool Schedules::contains(const ScheduleLabel& label) const { return schedules_.count(label) > 0; }

std::unique_ptr<Schedule> Schedules::take(const ScheduleLabel& label) {
    auto it = schedules_.find(label);
    if (it == schedules_.end()) return nullptr;
    auto out = std::move(it->second);
    schedules_.erase(it);
    return out;
}

void Schedules::insert(std::unique_ptr<Schedule> schedule) {
    ScheduleLabel label = schedule->label();
    auto& slot = schedules_[label];
    if (slot) {
        // Systems added while the schedule was out running join the one being put back.
        fatal(fmt::format("schedule {} was changed while it ran", label.name));
    }
    slot = std::move(schedule);
}

std::vector<ScheduleLabel> Schedules::labels() const {
    std::vector<ScheduleLabel> out;
    for (auto& [label, _] : schedules_) out.push_back(label);
    return out;
}

bool run_schedule(World& world, const ScheduleLabel& label) {
    auto* schedules = world.get_resource_mut_untracked<Schedules>();
    if (!schedules) return false;
    auto schedule = schedules->take(label);
    if (!schedule) return false;
    schedule->run(world);
    world.resource<Schedules>().insert(std::move(schedule));
    return true;
}

}  // namespace engine
