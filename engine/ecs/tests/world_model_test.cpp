// Random structural changes (direct and through commands, with hooks that queue more) checked against a plain
// model of which entity holds which component values, over components of every storage kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/ecs/ecs.hpp"

namespace {

using engine::Commands;
using engine::Entity;
using engine::World;

// Live values of the non-trivial components, so that every value is destroyed exactly once.
int g_live = 0;

struct Num {
    int v = 0;
};
struct Text {
    std::string v;
};
struct List {
    std::vector<int> v;
};
struct Boxed {
    std::unique_ptr<int> p;
    Boxed() = default;
    explicit Boxed(int v) : p(std::make_unique<int>(v)) {}
};
struct alignas(32) Wide {
    int v = 0;
};
struct alignas(64) Wider {
    std::string v;
};
struct Tag {};
// Adding it queues a Tag for the entity; removing it (not by despawn) queues the Tag's removal.
struct Hooked {
    int v = 0;
};
// Adding it queues the entity's despawn.
struct Doomed {
    int v = 0;
};
struct Counted {
    int v = 0;
    explicit Counted(int x = 0) : v(x) { ++g_live; }
    Counted(const Counted& o) : v(o.v) { ++g_live; }
    Counted(Counted&& o) noexcept : v(o.v) { ++g_live; }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
    ~Counted() { --g_live; }
};

constexpr int kKinds = 10;
// The model: entity -> kind -> value (-1 for values without a number).
using Model = std::map<Entity, std::map<int, int>>;

template <class F>
void with_kind(int kind, int v, F&& f) {
    switch (kind) {
        case 0:
            return f(Num{v});
        case 1:
            return f(Text{std::string(40, 'a') + std::to_string(v)});
        case 2:
            return f(List{std::vector<int>(3, v)});
        case 3:
            return f(Boxed{v});
        case 4:
            return f(Wide{v});
        case 5:
            return f(Wider{std::string(30, 'w') + std::to_string(v)});
        case 6:
            return f(Tag{});
        case 7:
            return f(Hooked{v});
        case 8:
            return f(Counted{v});
        default:
            return f(Doomed{v});
    }
}
template <class F>
void with_type(int kind, F&& f) {
    with_kind(kind, 0, [&]<class T>(T&&) { f(static_cast<T*>(nullptr)); });
}

std::optional<int> value_of(World& w, Entity e, int kind) {
    std::optional<int> out;
    auto num = [&](const auto* c, auto read) {
        if (c)
            out = read(*c);
    };
    switch (kind) {
        case 0:
            num(w.get<Num>(e), [](const Num& c) { return c.v; });
            break;
        case 1:
            num(w.get<Text>(e), [](const Text& c) { return std::stoi(c.v.substr(40)); });
            break;
        case 2:
            num(w.get<List>(e), [](const List& c) { return c.v.size() == 3 ? c.v[1] : -99; });
            break;
        case 3:
            num(w.get<Boxed>(e), [](const Boxed& c) { return c.p ? *c.p : -99; });
            break;
        case 4:
            num(w.get<Wide>(e),
                [](const Wide& c) { return reinterpret_cast<std::uintptr_t>(&c) % 32 == 0 ? c.v : -98; });
            break;
        case 5:
            num(w.get<Wider>(e), [](const Wider& c) {
                return reinterpret_cast<std::uintptr_t>(&c) % 64 == 0 ? std::stoi(c.v.substr(30)) : -98;
            });
            break;
        case 6:
            num(w.get<Tag>(e), [](const Tag&) { return -1; });
            break;
        case 7:
            num(w.get<Hooked>(e), [](const Hooked& c) { return c.v; });
            break;
        case 8:
            num(w.get<Counted>(e), [](const Counted& c) { return c.v; });
            break;
        default:
            num(w.get<Doomed>(e), [](const Doomed& c) { return c.v; });
            break;
    }
    return out;
}

void install_hooks(World& w) {
    w.set_on_add<Hooked>([](engine::DeferredWorld& d, engine::HookContext c) {
        d.queue([e = c.entity](World& world) { world.insert(e, Tag{}); });
    });
    w.set_on_remove<Hooked>([](engine::DeferredWorld& d, engine::HookContext c) {
        d.queue([e = c.entity](World& world) { world.remove<Tag>(e); });
    });
    w.set_on_add<Doomed>([](engine::DeferredWorld& d, engine::HookContext c) {
        d.queue([e = c.entity](World& world) { world.despawn(e); });
    });
}

// Entities whose Num was added or written since the last check.
std::set<Entity> g_num_added;
std::set<Entity> g_num_changed;

void apply_kind(Model& m, Entity e, int kind, int v) {
    if (kind == 0) {
        if (!m[e].contains(0))
            g_num_added.insert(e);
        g_num_changed.insert(e);
    }
    if (kind == 7 && !m[e].contains(7))
        m[e][6] = -1;
    m[e][kind] = kind == 6 ? -1 : v;
}
void remove_kind(Model& m, Entity e, int kind) {
    if (m[e].erase(kind) && kind == 7)
        m[e].erase(6);
}

void check(World& w, const Model& m, std::size_t step) {
    ASSERT_EQ(w.entity_count(), m.size()) << "step " << step;
    int counted = 0;
    for (const auto& [e, comps] : m) {
        ASSERT_TRUE(w.contains(e)) << "step " << step;
        for (int k = 0; k < kKinds; ++k) {
            auto it = comps.find(k);
            std::optional<int> expected = it == comps.end() ? std::nullopt : std::optional<int>(it->second);
            ASSERT_EQ(value_of(w, e, k), expected) << "step " << step << " entity " << e.index << " kind " << k;
        }
        counted += comps.contains(8);
    }
    ASSERT_EQ(g_live, counted) << "step " << step;
    // Queries see the same entities as lookups.
    std::size_t texts = 0;
    engine::WorldQuery<Entity, const Text&> query(w);
    for (auto [e, t] : query.get()) {
        ASSERT_TRUE(m.contains(e));
        ASSERT_EQ(std::stoi(t.v.substr(40)), m.at(e).at(1));
        ++texts;
    }
    std::size_t expected_texts = 0;
    for (const auto& [e, comps] : m)
        expected_texts += comps.contains(1);
    ASSERT_EQ(texts, expected_texts) << "step " << step;
}

TEST(WorldModel, RandomStructuralChangesMatchAPlainModel) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
        {
            World w;
            install_hooks(w);
            Model m;
            engine::CommandQueue queue;
            Commands commands(w, queue);
            std::vector<Entity> dead;
            // A lookup query kept across every change, and a system reading the Num ticks.
            engine::WorldQuery<const Num&, engine::Opt<const Text&>> lookup_state(w);
            auto lookup = lookup_state.get();
            std::set<Entity> added_seen, changed_seen;
            auto ticks = engine::into_system([&](engine::Query<Entity, engine::Added<Num>> added,
                                                 engine::Query<Entity, engine::Changed<Num>> changed) {
                added_seen.clear();
                changed_seen.clear();
                for (Entity e : added)
                    added_seen.insert(e);
                changed.for_each([&](Entity e) { changed_seen.insert(e); });
            });
            ticks->initialize(w);
            ticks->run(w);
            g_num_added.clear();
            g_num_changed.clear();
            auto random_entity = [&]() -> Entity {
                if (!dead.empty() && pick(5) == 0)
                    return dead[static_cast<std::size_t>(pick(static_cast<int>(dead.size())))];
                if (m.empty())
                    return Entity{};
                auto it = m.begin();
                std::advance(it, pick(static_cast<int>(m.size())));
                return it->first;
            };
            for (std::size_t step = 0; step < 1500; ++step) {
                int op = pick(9);
                bool deferred = pick(3) == 0;
                int a = pick(kKinds), b = pick(kKinds), v1 = pick(1000), v2 = pick(1000);
                Entity e = random_entity();
                bool live = m.contains(e);
                switch (op) {
                    case 0:
                    case 1: {  // spawn a pair (possibly of one type: the later value wins)
                        with_kind(a, v1, [&](auto x) {
                            with_kind(b, v2, [&](auto y) {
                                Entity s = deferred ? commands.spawn(std::move(x), std::move(y)).id()
                                                    : w.spawn(std::move(x), std::move(y));
                                m[s];
                                apply_kind(m, s, a, v1);
                                apply_kind(m, s, b, v2);
                            });
                        });
                        break;
                    }
                    case 2:
                    case 3:  // insert one
                        with_kind(a, v1, [&](auto x) {
                            if (deferred)
                                commands.entity(e).insert(std::move(x));
                            else
                                w.insert(e, std::move(x));
                        });
                        if (live)
                            apply_kind(m, e, a, v1);
                        break;
                    case 4:  // insert two
                        with_kind(a, v1, [&](auto x) {
                            with_kind(b, v2, [&](auto y) {
                                if (deferred)
                                    commands.entity(e).insert(std::move(x), std::move(y));
                                else
                                    w.insert(e, std::move(x), std::move(y));
                            });
                        });
                        if (live) {
                            apply_kind(m, e, a, v1);
                            apply_kind(m, e, b, v2);
                        }
                        break;
                    case 5:  // remove one
                        with_type(a, [&]<class T>(T*) {
                            if (deferred)
                                commands.entity(e).template remove<T>();
                            else
                                w.remove<T>(e);
                        });
                        if (live)
                            remove_kind(m, e, a);
                        break;
                    case 6:  // remove two
                        with_type(a, [&]<class T>(T*) {
                            with_type(b, [&]<class U>(U*) {
                                if (deferred)
                                    commands.entity(e).template remove<T, U>();
                                else
                                    w.remove<T, U>(e);
                            });
                        });
                        if (live) {
                            remove_kind(m, e, a);
                            remove_kind(m, e, b);
                        }
                        break;
                    case 7:  // take one
                        if (!deferred && live) {
                            with_type(a, [&]<class T>(T*) { (void)w.take<T>(e); });
                            remove_kind(m, e, a);
                        }
                        break;
                    default:  // despawn
                        if (deferred)
                            commands.entity(e).despawn();
                        else
                            w.despawn(e);
                        if (live) {
                            m.erase(e);
                            dead.push_back(e);
                        }
                        break;
                }
                Commands::apply_queue(queue, w);
                for (auto it = m.begin(); it != m.end();) {
                    if (it->second.contains(9)) {
                        dead.push_back(it->first);
                        it = m.erase(it);
                    } else {
                        ++it;
                    }
                }
                ASSERT_NO_FATAL_FAILURE(check(w, m, step));
                ticks->run(w);
                std::erase_if(g_num_added, [&](Entity e) { return !m.contains(e) || !m.at(e).contains(0); });
                std::erase_if(g_num_changed, [&](Entity e) { return !m.contains(e) || !m.at(e).contains(0); });
                ASSERT_EQ(added_seen, g_num_added) << "step " << step;
                ASSERT_EQ(changed_seen, g_num_changed) << "step " << step;
                g_num_added.clear();
                g_num_changed.clear();
                for (const auto& [e, comps] : m) {
                    auto item = lookup.get(e);
                    ASSERT_EQ(item.has_value(), comps.contains(0)) << "step " << step;
                    if (!item)
                        continue;
                    auto [num, text] = *item;
                    ASSERT_EQ(num.v, comps.at(0)) << "step " << step;
                    ASSERT_EQ(text != nullptr, comps.contains(1)) << "step " << step;
                }
            }
        }
        EXPECT_EQ(g_live, 0);
    }
}

// Commands holding over-aligned components are stored apart from the command blocks and still apply.
TEST(WorldModel, CommandsCarryOverAlignedComponents) {
    World w;
    engine::CommandQueue queue;
    Commands commands(w, queue);
    Entity e = commands.spawn(Wide{7}, Wider{std::string(30, 'w') + "9"}).id();
    commands.entity(e).insert(Wide{8});
    Commands::apply_queue(queue, w);
    EXPECT_EQ(value_of(w, e, 4), 8);
    EXPECT_EQ(value_of(w, e, 5), 9);
}

}  // namespace
