// The load queue: one handle per document in list order whatever order the loads finish in, progress counts, failed
// and repeated documents, replacement of a run in flight, and runs larger than the I/O pool.
#include <gtest/gtest.h>

#include "engine/tasks/task_pool.hpp"
#include "game-assets/tests/world_definitions/world_definition_app_fixture.hpp"
#include "game-assets/world_definitions/world_definition_load_queue.hpp"

namespace {

using namespace world_definitions_test;
using game_assets_test::TestInstallation;

// Starts a run on a set of its own and waits (by time) for its result.
struct QueueRun {
    WorldDefinitions set;
    std::optional<std::vector<WorldDefinitionHandle>> result;

    QueueRun(WorldDefinitionApp& app, std::vector<std::string> documents, std::uint64_t revision = 7) {
        start_world_definition_load_queue(set, std::move(documents), app.server(), revision);
        app.run_until([&](engine::World&) {
            result = set.load_task->poll();
            return result.has_value();
        });
    }
};

std::vector<std::string> paths_of(const std::vector<WorldDefinitionHandle>& handles) {
    std::vector<std::string> paths;
    for (const WorldDefinitionHandle& handle : handles)
        paths.push_back(handle.path()->path());
    return paths;
}

TEST(WorldDefinitionLoadQueue, AStartRecordsTheRunInTheSet) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a.xml", "objects a"}});
    WorldDefinitionApp app(installation);
    WorldDefinitions set;
    set.set_ready = true;
    start_world_definition_load_queue(set, {"a.xml"}, app.server(), 42);
    EXPECT_EQ(set.loaded_revision, 42u);
    EXPECT_TRUE(set.load_in_flight);
    EXPECT_FALSE(set.set_ready);
    EXPECT_EQ(set.documents_total, 1u);
    EXPECT_TRUE(set.load_task.has_value());
}

TEST(WorldDefinitionLoadQueue, AnEmptyListFinishesWithNoHandles) {
    TestInstallation installation;
    WorldDefinitionApp app(installation);
    QueueRun run(app, {});
    ASSERT_TRUE(run.result);
    EXPECT_TRUE(run.result->empty());
    EXPECT_EQ(run.set.documents_total, 0u);
    EXPECT_EQ(run.set.completed_document_count(), 0u);
}

TEST(WorldDefinitionLoadQueue, HandlesComeBackInListOrderWhateverOrderTheLoadsFinishIn) {
    TestInstallation installation;
    installation.archive(
        "a.fpk",
        {{"slowest.xml", "sleep 300 objects a"}, {"slow.xml", "sleep 150 objects b"}, {"fast.xml", "objects c"}});
    WorldDefinitionApp app(installation);
    QueueRun run(app, {"slowest.xml", "slow.xml", "fast.xml"});
    ASSERT_TRUE(run.result);
    EXPECT_EQ(paths_of(*run.result), (std::vector<std::string>{"slowest.xml", "slow.xml", "fast.xml"}));
    EXPECT_EQ(run.set.completed_document_count(), 3u);
    for (const WorldDefinitionHandle& handle : *run.result)
        EXPECT_TRUE(app.server().load_state(handle.id().untyped()).is_loaded());
}

TEST(WorldDefinitionLoadQueue, FailedAndRepeatedDocumentsStillTakeTheirPlaces) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"a.xml", "objects a"}, {"broken.xml", "fail"}});
    WorldDefinitionApp app(installation);
    QueueRun run(app, {"a.xml", "broken.xml", "missing.xml", "a.xml"});
    ASSERT_TRUE(run.result);
    ASSERT_EQ(run.result->size(), 4u);
    EXPECT_EQ(run.result->at(0), run.result->at(3)) << "a repeated path gives the existing asset's handle";
    EXPECT_TRUE(app.server().load_state(run.result->at(1).id().untyped()).is_failed());
    EXPECT_TRUE(app.server().load_state(run.result->at(2).id().untyped()).is_failed());
    EXPECT_EQ(run.set.completed_document_count(), run.set.documents_total);
}

TEST(WorldDefinitionLoadQueue, ANewStartReplacesTheRunInFlight) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"slow.xml", "sleep 300 objects a"}, {"b.xml", "objects b"}});
    WorldDefinitionApp app(installation);
    WorldDefinitions set;
    start_world_definition_load_queue(set, {"slow.xml", "slow.xml", "slow.xml"}, app.server(), 1);
    start_world_definition_load_queue(set, {"b.xml"}, app.server(), 2);
    EXPECT_EQ(set.documents_total, 1u);
    EXPECT_EQ(set.loaded_revision, 2u);
    std::optional<std::vector<WorldDefinitionHandle>> result;
    ASSERT_TRUE(app.run_until([&](engine::World&) {
        result = set.load_task->poll();
        return result.has_value();
    }));
    EXPECT_EQ(paths_of(*result), std::vector<std::string>{"b.xml"});
    EXPECT_EQ(set.completed_document_count(), 1u);
}

// Every document load runs on the I/O pool too. Workers that held pool threads while their loads waited for one
// would stop here for good once there are as many of them as threads.
TEST(WorldDefinitionLoadQueue, ARunLargerThanTheIoPoolFinishes) {
    ASSERT_LE(engine::IoTaskPool::get().thread_count(), kWorldDefinitionLoadWorkers);
    TestInstallation installation;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> documents;
    for (int i = 0; i < 24; ++i) {
        documents.push_back(fmt::format("doc{}.xml", i));
        entries.emplace_back(documents.back(), fmt::format("sleep 5 objects o{}", i));
    }
    installation.archive("a.fpk", entries);
    WorldDefinitionApp app(installation);
    QueueRun run(app, documents);
    ASSERT_TRUE(run.result);
    EXPECT_EQ(paths_of(*run.result), documents);
    EXPECT_EQ(run.set.completed_document_count(), 24u);
}

}  // namespace
