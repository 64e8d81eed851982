#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/app/time.hpp"
#include "testing/files/temp_dir.hpp"
#include "testing/harness/headless_app.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using kelvane_testing::harness::HeadlessApp;

struct Ticks {
    int updates = 0;
};

TEST(HeadlessApp, AdvancesTheClocksByAFixedDurationPerUpdate) {
    HeadlessApp h;
    h.update(3);
    EXPECT_EQ(h.world().resource<engine::Time<engine::Real>>().elapsed().count(), 3 * 16'666'667);
    EXPECT_EQ(h.world().resource<engine::Time<engine::Virtual>>().elapsed().count(), 3 * 16'666'667);
}

TEST(HeadlessApp, RunUntilStopsWhenTheConditionHoldsOrAtTheTimeLimit) {
    HeadlessApp h;
    h.app().init_resource<Ticks>();
    h.app().add_systems(engine::Update, [](engine::ResMut<Ticks> t) { ++t.write().updates; });
    EXPECT_TRUE(h.run_until([](engine::World& w) { return w.resource<Ticks>().updates == 5; }));
    EXPECT_EQ(h.updates_run(), 5u);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(h.run_until([](engine::World&) { return false; }, std::chrono::milliseconds(50)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_GT(h.updates_run(), 5u);
}

TEST(HeadlessApp, RunUntilWaitsForWorkOnAnotherThreadHoweverManyUpdatesItTakes) {
    // The worker finishes only after far more updates than a count-bound wait would have allowed.
    HeadlessApp h;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        finished = true;
    });
    EXPECT_TRUE(h.run_until([&](engine::World&) { return finished.load(); }));
    worker.join();
}

TEST(LogCapture, CountsEventsByMessageAndField) {
    kelvane_testing::logging::LogCapture capture;
    engine::log::warn("kelvane_testing", "asset failed to load", {{"path", "a.xml"}});
    engine::log::warn("kelvane_testing", "asset failed to load", {{"path", "b.xml"}});
    engine::log::debug("kelvane_testing", "detail");
    EXPECT_EQ(capture.count("asset failed to load"), 2u);
    EXPECT_EQ(capture.count("asset failed to load", "path", "b.xml"), 1u);
    EXPECT_EQ(capture.count_at(engine::log::Level::Debug), 1u);
}

TEST(TempDir, WritesNestedFilesAndRemovesThemAfterwards) {
    std::filesystem::path root;
    {
        kelvane_testing::files::TempDir dir;
        root = dir.path();
        auto file = dir.write("a/b/c.txt", "hello");
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(std::filesystem::file_size(file), 5u);
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
