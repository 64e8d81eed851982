// Plugins and plugin groups: when their steps run, unique names, group editing, and registrations that are
// idempotent.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/app/tests/app_test_support.hpp"

namespace {

using namespace app_test;

void record(engine::App& app, std::string entry) {
    app.world().init_resource<Trace>().entries.push_back(std::move(entry));
}

// Plugin N records each of its steps; `tag` tells a replacement apart from the original.
template <int N>
struct Step final : engine::Plugin {
    std::string tag = std::to_string(N);
    Step() = default;
    explicit Step(std::string t) : tag(std::move(t)) {}
    void build(engine::App& app) override { record(app, "build " + tag); }
    void finish(engine::App& app) override { record(app, "finish " + tag); }
    void cleanup(engine::App& app) override { record(app, "cleanup " + tag); }
};

struct Marker {};

struct InsertsMarker final : engine::Plugin {
    void build(engine::App& app) override { app.insert_resource(Marker{}); }
};

// A plugin that adds another one in its finish step.
struct AddsLate final : engine::Plugin {
    void build(engine::App& app) override { record(app, "build late-adder"); }
    void finish(engine::App& app) override { app.add_plugins(Step<9>{}); }
};

struct NamedOne final : engine::Plugin {
    std::string name() const override { return "game::SharedName"; }
    void build(engine::App&) override {}
};
struct NamedTwo final : engine::Plugin {
    std::string name() const override { return "game::SharedName"; }
    void build(engine::App&) override {}
};

TEST(Plugins, BuildRunsWhenThePluginIsAdded) {
    engine::App app;
    app.add_plugins(InsertsMarker{});
    EXPECT_TRUE(app.world().contains_resource<Marker>());
    EXPECT_TRUE(app.is_plugin_added<InsertsMarker>());
}

TEST(Plugins, FinishThenCleanupRunOnceInAddOrder) {
    engine::App app;
    app.add_plugins(Step<1>{});
    app.add_plugins(Step<2>{});
    app.add_plugins(Step<3>{});
    app.finish();
    app.finish();
    app.update();
    EXPECT_EQ(take_trace(app.world()),
              (std::vector<std::string>{"build 1", "build 2", "build 3", "finish 1", "finish 2", "finish 3",
                                        "cleanup 1", "cleanup 2", "cleanup 3"}));
}

TEST(Plugins, RunFinishesThePlugins) {
    engine::App app;
    app.add_plugins(Step<1>{});
    app.run();
    EXPECT_EQ(take_trace(app.world()), (std::vector<std::string>{"build 1", "finish 1", "cleanup 1"}));
}

TEST(Plugins, APluginAddedByAFinishStepIsBuiltAndFinishedToo) {
    engine::App app;
    app.add_plugins(AddsLate{});
    app.add_plugins(Step<1>{});
    app.finish();
    EXPECT_EQ(take_trace(app.world()), (std::vector<std::string>{"build late-adder", "build 1", "build 9", "finish 1",
                                                                 "finish 9", "cleanup 1", "cleanup 9"}));
}

TEST(PluginsDeathTest, AddingAPluginTypeTwiceStopsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::App app;
            app.add_plugins(InsertsMarker{});
            app.add_plugins(InsertsMarker{});
        },
        "plugin .*InsertsMarker was already added");
}

TEST(PluginsDeathTest, APluginWhoseNameIsTakenStopsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::App app;
            app.add_plugins(NamedOne{});
            app.add_plugins(NamedTwo{});
        },
        "plugin game::SharedName was already added");
}

TEST(PluginsDeathTest, AddingAPluginAfterFinishStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::App app;
            app.finish();
            app.add_plugins(InsertsMarker{});
        },
        "plugin .*InsertsMarker was added after the application was finished");
}

// ---- groups --------------------------------------------------------------------------------------------------

struct Three final : engine::PluginGroup {
    engine::PluginGroupBuilder build() override {
        engine::PluginGroupBuilder group("test::Three");
        group.add(Step<1>{}).add(Step<2>{}).add(Step<3>{});
        return group;
    }
};

std::vector<std::string> builds_of(engine::PluginGroupBuilder group) {
    engine::App app;
    app.world().init_resource<Trace>();
    app.add_plugins(std::move(group));
    return take_trace(app.world());
}

struct GroupCase {
    const char* name;
    std::function<void(engine::PluginGroupBuilder&)> edit;
    std::vector<std::string> builds;
};
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class PluginGroupEdits : public ::testing::TestWithParam<GroupCase> {};

TEST_P(PluginGroupEdits, AddTheMembersInTheEditedOrder) {
    engine::PluginGroupBuilder group = Three{}.build();
    GetParam().edit(group);
    EXPECT_EQ(builds_of(std::move(group)), GetParam().builds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginGroupEdits,
    ::testing::Values(GroupCase{"unchanged", [](auto&) {}, {"build 1", "build 2", "build 3"}},
                      GroupCase{"disable", [](auto& g) { g.template disable<Step<2>>(); }, {"build 1", "build 3"}},
                      GroupCase{"disable_then_enable",
                                [](auto& g) { g.template disable<Step<2>>().template enable<Step<2>>(); },
                                {"build 1", "build 2", "build 3"}},
                      GroupCase{"set_replaces_in_place",
                                [](auto& g) { g.set(Step<2>{"2 replaced"}); },
                                {"build 1", "build 2 replaced", "build 3"}},
                      GroupCase{"add_before",
                                [](auto& g) { g.template add_before<Step<2>>(Step<4>{}); },
                                {"build 1", "build 4", "build 2", "build 3"}},
                      GroupCase{"add_after",
                                [](auto& g) { g.template add_after<Step<2>>(Step<4>{}); },
                                {"build 1", "build 2", "build 4", "build 3"}},
                      GroupCase{"add_after_moves_a_member",
                                [](auto& g) { g.template add_after<Step<3>>(Step<1>{"1 moved"}); },
                                {"build 2", "build 3", "build 1 moved"}},
                      GroupCase{"add_existing_moves_it_to_the_end",
                                [](auto& g) { g.add(Step<1>{"1 again"}); },
                                {"build 2", "build 3", "build 1 again"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluginGroups, AddingAGroupAddsEveryEnabledMember) {
    engine::App app;
    app.add_plugins(Three{});
    EXPECT_TRUE(app.is_plugin_added<Step<1>>());
    EXPECT_TRUE(app.is_plugin_added<Step<3>>());
    EXPECT_FALSE(app.is_plugin_added<Step<4>>());
}

TEST(PluginGroupsDeathTest, EditingAMissingMemberStopsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::PluginGroupBuilder group = Three{}.build();
            group.set(Step<7>{});
        },
        "plugin group test::Three has no plugin .*Step<7>");
}

// ---- idempotent registrations --------------------------------------------------------------------------------

struct Ping {};
struct Settings {
    int value = 1;
};

TEST(Registrations, AddMessageTwiceKeepsOneBufferSwappedOncePerFrame) {
    engine::App app;
    app.add_message<Ping>();
    app.world().write_message(Ping{});
    app.add_message<Ping>();
    const auto& pings = app.world().resource<engine::Messages<Ping>>();
    EXPECT_EQ(pings.len(), 1u) << "registering again must not drop what was written";
    app.update();
    EXPECT_EQ(pings.len(), 1u) << "a message lives for two swaps, one per frame";
    app.update();
    EXPECT_EQ(pings.len(), 0u);
}

TEST(Registrations, InitResourceKeepsAnExistingValue) {
    engine::App app;
    app.insert_resource(Settings{7});
    app.init_resource<Settings>();
    EXPECT_EQ(app.world().resource<Settings>().value, 7);
}

}  // namespace
