// Systems: parameters deduced from the signature, per-instance state, skipping when a parameter is unavailable,
// exclusive world access, parameter bundles and conditions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/log/log.hpp"

namespace {

using engine::Commands;
using engine::Entity;
using engine::Local;
using engine::MessageReader;
using engine::Messages;
using engine::MessageWriter;
using engine::NonSend;
using engine::NonSendMut;
using engine::OptRes;
using engine::OptResMut;
using engine::ParamBundle;
using engine::Query;
using engine::Res;
using engine::ResMut;
using engine::System;
using engine::With;
using engine::World;

constexpr std::string_view kSkipped = "system skipped because a parameter is unavailable";

struct Pos {
    int x = 0;
};
struct Enemy {};
struct Total {
    int value = 0;
};
struct Weight {
    int factor = 1;
};
struct Missing {};
struct Msg {};
struct Flag {
    bool on = false;
};

void sum_positions(Query<const Pos&> q, Res<Weight> weight, ResMut<Total> total) {
    int sum = 0;
    for (const Pos& p : q)
        sum += p.x;
    total.write().value = sum * weight->factor;
}

void count_runs(Local<int> runs, ResMut<Total> total) {
    ++*runs;
    total.write().value = *runs;
}

TEST(SystemParams, PlainFunctionsAndLambdasHaveTheirParametersDeduced) {
    World w;
    w.insert_resource(Weight{3});
    w.insert_resource(Total{});
    w.spawn(Pos{1});
    w.spawn(Pos{2});

    auto from_function = engine::into_system(sum_positions);
    EXPECT_TRUE(from_function->run(w));
    EXPECT_EQ(w.get_resource<Total>()->value, 9);

    auto from_lambda = engine::into_system(
        [](Query<Entity, With<Pos>> q, ResMut<Total> total) { total.write().value = static_cast<int>(q.count()); });
    EXPECT_TRUE(from_lambda->run(w));
    EXPECT_EQ(w.get_resource<Total>()->value, 2);
    EXPECT_FALSE(from_lambda->is_exclusive());
}

TEST(SystemParams, EachSystemOfTheSameFunctionHasItsOwnLocals) {
    World w;
    w.insert_resource(Total{});
    auto first = engine::into_system(count_runs);
    auto second = engine::into_system(count_runs);
    EXPECT_EQ(first->key(), second->key());
    first->run(w);
    first->run(w);
    first->run(w);
    EXPECT_EQ(w.get_resource<Total>()->value, 3);
    second->run(w);
    EXPECT_EQ(w.get_resource<Total>()->value, 1);
    first->run(w);
    EXPECT_EQ(w.get_resource<Total>()->value, 4);
}

TEST(SystemParams, KeysTellFunctionsAndClosuresApart) {
    auto lambda_a = [](ResMut<Total>) {};
    auto lambda_b = [](ResMut<Total>) {};
    EXPECT_EQ(engine::into_system(lambda_a)->key(), engine::system_key_of(lambda_a));
    EXPECT_NE(engine::system_key_of(lambda_a), engine::system_key_of(lambda_b));
    EXPECT_EQ(engine::into_system(count_runs)->key(), engine::system_key_of(count_runs));
    EXPECT_NE(engine::system_key_of(count_runs), engine::system_key_of(sum_positions));
}

TEST(SystemParams, SystemWithAnUnavailableParameterIsSkippedAndWarnsOnce) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<System>(int&)> make;
        std::function<void(World&)> provide;
    };
    const Case cases[] = {
        {"Res", [](int& runs) { return engine::into_system([&runs](Res<Missing>) { ++runs; }); },
         [](World& w) { w.insert_resource(Missing{}); }},
        {"ResMut",
         [](int& runs) { return engine::into_system([&runs](Query<const Pos&>, ResMut<Missing>) { ++runs; }); },
         [](World& w) { w.insert_resource(Missing{}); }},
        {"NonSend", [](int& runs) { return engine::into_system([&runs](NonSend<Missing>) { ++runs; }); },
         [](World& w) { w.insert_non_send_resource(Missing{}); }},
        {"NonSendMut", [](int& runs) { return engine::into_system([&runs](NonSendMut<Missing>) { ++runs; }); },
         [](World& w) { w.insert_non_send_resource(Missing{}); }},
        {"MessageReader", [](int& runs) { return engine::into_system([&runs](MessageReader<Msg>) { ++runs; }); },
         [](World& w) { w.init_resource<Messages<Msg>>(); }},
        {"MessageWriter",
         [](int& runs) { return engine::into_system([&runs](Commands, MessageWriter<Msg>) { ++runs; }); },
         [](World& w) { w.init_resource<Messages<Msg>>(); }},
        {"condition",
         [](int& runs) {
             return engine::into_system([&runs](Res<Missing>) {
                 ++runs;
                 return true;
             });
         },
         [](World& w) { w.insert_resource(Missing{}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        int runs = 0;
        auto system = c.make(runs);
        engine::log::CaptureSink sink;
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(system->run(w));
        EXPECT_EQ(runs, 0);
        auto warnings = sink.find(kSkipped);
        ASSERT_EQ(warnings.size(), 1u) << "warned once, not on every run";
        EXPECT_EQ(warnings[0].level, engine::log::Level::Warn);
        ASSERT_NE(warnings[0].field("system"), nullptr);
        EXPECT_EQ(*warnings[0].field("system"), system->name());

        c.provide(w);
        EXPECT_TRUE(system->run(w));
        EXPECT_EQ(runs, 1);
    }
}

TEST(SystemParams, EachSystemWarnsForItself) {
    World w;
    auto first = engine::into_system([](Res<Missing>) {});
    auto second = engine::into_system([](Res<Missing>) {});
    engine::log::CaptureSink sink;
    first->run(w);
    second->run(w);
    first->run(w);
    EXPECT_EQ(sink.find(kSkipped).size(), 2u);
}

TEST(SystemParams, OptionalResourcesLetTheSystemRun) {
    World w;
    std::vector<std::string> seen;
    auto system = engine::into_system([&](OptRes<Missing> missing, OptResMut<Total> total) {
        seen.push_back(missing ? "missing present" : "missing absent");
        if (total) {
            total.write().value += 1;
            seen.push_back("total present");
        } else {
            seen.push_back("total absent");
        }
    });
    engine::log::CaptureSink sink;
    EXPECT_TRUE(system->run(w));
    w.insert_resource(Total{});
    EXPECT_TRUE(system->run(w));
    EXPECT_EQ(seen, (std::vector<std::string>{"missing absent", "total absent", "missing absent", "total present"}));
    EXPECT_EQ(w.get_resource<Total>()->value, 1);
    EXPECT_TRUE(sink.events().empty());
}

TEST(SystemParams, ExclusiveSystemsChangeTheWorldAtOnce) {
    World w;
    Entity spawned;
    bool live_during_run = false;
    auto system = engine::into_system([&](World& world) {
        spawned = world.spawn(Pos{4});
        live_during_run = world.contains(spawned);
    });
    EXPECT_TRUE(system->is_exclusive());
    EXPECT_TRUE(system->run(w));
    EXPECT_TRUE(live_during_run);
    EXPECT_EQ(w.get<Pos>(spawned)->x, 4);
}

// A parameter type of our own grouping a resource, a query and commands.
struct EnemySpawner : ParamBundle<Res<Weight>, Query<const Pos&, With<Enemy>>, Commands> {
    using ParamBundle::ParamBundle;
    int weight() { return get<0>()->factor; }
    std::size_t enemies() { return get<1>().count(); }
    void spawn_enemy(int x) { get<2>().spawn(Pos{x}, Enemy{}); }
};

TEST(SystemParams, ParamBundlesActAsOneParameter) {
    World w;
    std::vector<std::size_t> counts;
    auto system = engine::into_system([&](EnemySpawner spawner, ResMut<Total> total) {
        counts.push_back(spawner.enemies());
        spawner.spawn_enemy(spawner.weight());
        total.write().value += spawner.weight();
    });
    w.insert_resource(Total{});
    engine::log::CaptureSink sink;
    EXPECT_FALSE(system->run(w)) << "a bundle's missing resource skips the system";
    EXPECT_EQ(sink.find(kSkipped).size(), 1u);

    w.insert_resource(Weight{5});
    EXPECT_TRUE(system->run(w));
    EXPECT_TRUE(system->has_deferred());
    system->apply_deferred(w);
    EXPECT_TRUE(system->run(w));
    system->apply_deferred(w);
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ((engine::WorldQuery<const Pos&, With<Enemy>>(w).get().count()), 2u);
    EXPECT_EQ(w.get_resource<Total>()->value, 10);
}

// Parameters that can move storage another parameter holds are refused when the system is made.
struct ConflictCase {
    const char* name;
    std::function<void()> make;
    const char* message;
};
void PrintTo(const ConflictCase& c, std::ostream* os) {
    *os << c.name;
}

class ConflictingParamsDeathTest : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(ConflictingParamsDeathTest, StopTheProgramNamingTheSystemAndBothParameters) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetParam().make(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConflictingParamsDeathTest,
    ::testing::Values(
        ConflictCase{"reader_and_writer_of_one_message",
                     [] { engine::into_system([](MessageReader<Msg>, MessageWriter<Msg>) {}, "relay"); },
                     "system relay has conflicting parameters engine::MessageReader<.*Msg> and "
                     "engine::MessageWriter<.*Msg>: writing messages may move the buffers"},
        ConflictCase{"writer_and_the_raw_buffers",
                     [] { engine::into_system([](Res<Messages<Msg>>, MessageWriter<Msg>) {}, "peek"); },
                     "system peek has conflicting parameters .*Res<engine::Messages<.*Msg> >.* and "
                     "engine::MessageWriter<.*Msg>"},
        ConflictCase{"reader_and_mutable_raw_buffers",
                     [] { engine::into_system([](MessageReader<Msg>, engine::MessagesMut<Msg>) {}, "drainer"); },
                     "system drainer has conflicting parameters engine::MessageReader<.*Msg> and "
                     ".*ResMut<engine::Messages<.*Msg> >: writing the message buffers may free messages"},
        ConflictCase{"raw_buffers_read_and_written",
                     [] { engine::into_system([](Res<Messages<Msg>>, engine::MessagesMut<Msg>) {}, "copier"); },
                     "system copier has conflicting parameters .*Res<engine::Messages<.*Msg> >.* and "
                     ".*ResMut<engine::Messages<.*Msg> >: writing the message buffers may free messages"},
        ConflictCase{"world_and_a_query", [] { engine::into_system([](World&, Query<const Pos&>) {}, "spawner"); },
                     "system spawner has conflicting parameters engine::World& and engine::Query<const .*Pos&>: "
                     "World& may change"},
        ConflictCase{"world_and_a_resource", [] { engine::into_system([](Res<Total>, World&) {}, "remover"); },
                     "system remover has conflicting parameters engine::Res<.*Total> and engine::World&"},
        ConflictCase{"conflict_inside_a_bundle",
                     [] {
                         struct Relay : ParamBundle<MessageReader<Msg>, Local<int>> {
                             using ParamBundle::ParamBundle;
                         };
                         engine::into_system([](Relay, MessageWriter<Msg>) {}, "bundled");
                     },
                     "system bundled has conflicting parameters engine::MessageReader<.*Msg> and "
                     "engine::MessageWriter<.*Msg>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Aliasing that moves no storage is allowed: each parameter sees the other's writes.
TEST(SystemParams, ParametersThatOnlyAliasValuesAreAllowed) {
    World w;
    w.insert_resource(Total{});
    w.insert_resource(Messages<Msg>{});
    Entity e = w.spawn(Pos{1});
    std::vector<int> seen;
    auto system = engine::into_system([&](Res<Total> total, ResMut<Total> total_mut, Query<const Pos&> read,
                                          Query<engine::Mut<Pos>> write, MessageWriter<Msg> a, MessageWriter<Msg> b,
                                          Commands, Local<int>) {
        total_mut.write().value = 3;
        seen.push_back(total->value);
        write.get(e)->write().x = 2;
        seen.push_back(read.get(e)->get().x);
        a.write(Msg{});
        b.write(Msg{});
    });
    EXPECT_TRUE(system->run(w));
    EXPECT_EQ(seen, (std::vector<int>{3, 2}));
    EXPECT_EQ(w.resource<Messages<Msg>>().len(), 2u);
    auto exclusive = engine::into_system([](World&, Commands, Local<int>) {});
    EXPECT_TRUE(exclusive->run(w));
    auto two_readers = engine::into_system([](Res<Messages<Msg>>, MessageReader<Msg>, MessageReader<Msg>) {});
    EXPECT_TRUE(two_readers->run(w));
}

TEST(SystemParams, ConditionsReturnTheirAnswer) {
    World w;
    w.insert_resource(Flag{false});
    auto condition = engine::into_system([](Res<Flag> flag) { return flag->on; });
    EXPECT_FALSE(condition->run(w));
    w.resource<Flag>().on = true;
    EXPECT_TRUE(condition->run(w));
    EXPECT_GT(condition->last_run(), 0u);
}

}  // namespace

namespace named_systems {
void exported_counting_system(engine::ResMut<int>) {}
}  // namespace named_systems

namespace {
void local_counting_system(engine::ResMut<int>) {}
}  // namespace

// Diagnostics name a system by its function, also when the function is not exported.
TEST(SystemNames, PlainFunctionsAreNamedByTheirQualifiedName) {
    EXPECT_EQ(engine::into_system(named_systems::exported_counting_system)->name(),
              "named_systems::exported_counting_system");
    EXPECT_EQ(engine::into_system(local_counting_system)->name(), "(anonymous namespace)::local_counting_system");
    EXPECT_EQ(engine::into_system(local_counting_system, "given")->name(), "given");
}
