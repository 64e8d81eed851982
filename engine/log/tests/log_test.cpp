// Behaviour of the log filter, the capture sinks and the rendered line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/log.hpp"
#include "engine/log/log_line.hpp"

namespace engine::log {
namespace {

// Every test starts and ends with the default filter and no KELVANE_LOG.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

private:
    static void reset() {
        ::unsetenv("KELVANE_LOG");
        set_filter("info");
    }
};

TEST_F(LogTest, LevelNamesAreUpperCase) {
    const std::pair<Level, std::string_view> cases[] = {
        {Level::Error, "ERROR"}, {Level::Warn, "WARN"},   {Level::Info, "INFO"},
        {Level::Debug, "DEBUG"}, {Level::Trace, "TRACE"},
    };
    for (const auto& [level, name] : cases) {
        EXPECT_EQ(level_name(level), name);
    }
}

struct FilterCase {
    std::string_view directives;
    std::string_view target;
    Level level;
    bool expected;
};

TEST_F(LogTest, FilterDecidesByLongestMatchingTarget) {
    const FilterCase cases[] = {
        // Default level.
        {"", "kelvane_fpk", Level::Info, true},
        {"", "kelvane_fpk", Level::Debug, false},
        {"   ", "kelvane_fpk", Level::Debug, false},
        {"debug", "anything", Level::Debug, true},
        {"debug", "anything", Level::Trace, false},
        {"warn", "anything", Level::Info, false},
        {"warn", "anything", Level::Error, true},
        {"off", "anything", Level::Error, false},
        {"debug,warn", "anything", Level::Info, false},
        // A target covers itself and the targets below it, and nothing that merely shares its prefix.
        {"kelvane_fpk=debug", "kelvane_fpk", Level::Debug, true},
        {"kelvane_fpk=debug", "kelvane_fpk::archive_set", Level::Debug, true},
        {"kelvane_fpk=debug", "kelvane_fpk::archive_set::index", Level::Debug, true},
        {"kelvane_fpk=debug", "kelvane_fpkx", Level::Debug, false},
        {"kelvane_fpk=debug", "kelvane_fpk:archive_set", Level::Debug, false},
        {"kelvane_fpk=debug", "kelvane_fp", Level::Debug, false},
        {"kelvane_fpk=debug", "other", Level::Debug, false},
        {"kelvane_fpk=debug", "other", Level::Info, true},
        {"kelvane_fpk::archive_set=debug", "kelvane_fpk", Level::Debug, false},
        // The longest match wins whatever the order of the directives.
        {"warn,kelvane_fpk=trace,kelvane_fpk::archive_set=error", "kelvane_fpk::archive_set", Level::Warn, false},
        {"warn,kelvane_fpk=trace,kelvane_fpk::archive_set=error", "kelvane_fpk::archive_set", Level::Error, true},
        {"warn,kelvane_fpk=trace,kelvane_fpk::archive_set=error", "kelvane_fpk::archive_set::x", Level::Warn, false},
        {"warn,kelvane_fpk=trace,kelvane_fpk::archive_set=error", "kelvane_fpk::reader", Level::Trace, true},
        {"warn,kelvane_fpk=trace,kelvane_fpk::archive_set=error", "kelvane_tqb", Level::Info, false},
        {"kelvane_fpk::archive_set=error,kelvane_fpk=trace", "kelvane_fpk::archive_set", Level::Warn, false},
        {"kelvane_fpk::archive_set=error,kelvane_fpk=trace", "kelvane_fpk::reader", Level::Trace, true},
        // A later directive for the same target replaces the earlier one.
        {"kelvane_fpk=error,kelvane_fpk=debug", "kelvane_fpk", Level::Debug, true},
        // A target can be silenced below a louder default.
        {"trace,kelvane_noise=off", "kelvane_noise::x", Level::Error, false},
        {"trace,kelvane_noise=off", "kelvane_quiet", Level::Trace, true},
        // A target louder than an off default must not be cut by the fast path.
        {"off,kelvane_fpk=trace", "kelvane_fpk", Level::Trace, true},
        {"off,kelvane_fpk=trace", "kelvane_tqb", Level::Error, false},
        // Levels are case-insensitive; targets are not; whitespace around each part of a directive is ignored.
        {"kelvane_fpk=DeBuG", "kelvane_fpk", Level::Debug, true},
        {"TRACE", "anything", Level::Trace, true},
        {"kelvane_fpk=debug", "Kelvane_fpk", Level::Debug, false},
        {" warn , kelvane_fpk = debug ", "kelvane_fpk", Level::Debug, true},
        {" warn , kelvane_fpk = debug ", "other", Level::Info, false},
        // Fixed diagnostic targets are ordinary targets.
        {"error,kelvane_verification=trace", "kelvane_verification", Level::Trace, true},
        {"error,kelvane_verification=trace", "kelvane_verification_extra", Level::Warn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "directives \"" << c.directives << "\" target " << c.target << " level "
                                        << level_name(c.level));
        EXPECT_TRUE(set_filter(c.directives));
        EXPECT_EQ(enabled(c.target, c.level), c.expected);
    }
}

TEST_F(LogTest, MalformedDirectivesAreIgnoredAndReported) {
    const FilterCase cases[] = {
        {"verbose", "anything", Level::Info, true},
        {"verbose", "anything", Level::Debug, false},
        {"kelvane_fpk=loud", "kelvane_fpk", Level::Debug, false},
        {"=debug", "anything", Level::Debug, false},
        {"kelvane_fpk=", "kelvane_fpk", Level::Info, true},
        {"kelvane fpk=debug", "kelvane fpk", Level::Debug, false},
        {"kelvane_fpk=debug=trace", "kelvane_fpk", Level::Debug, false},
        // The well-formed directives beside a bad one still apply.
        {"debug,,kelvane_fpk=error", "anything", Level::Debug, true},
        {"debug,,kelvane_fpk=error", "kelvane_fpk", Level::Warn, false},
        {"kelvane_fpk=debug,", "kelvane_fpk", Level::Debug, true},
        {"warn,kelvane_fpk=nonsense", "kelvane_fpk", Level::Info, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "directives \"" << c.directives << "\" target " << c.target);
        EXPECT_FALSE(set_filter(c.directives));
        EXPECT_EQ(enabled(c.target, c.level), c.expected);
    }
}

TEST_F(LogTest, SetFilterReplacesThePreviousFilter) {
    ASSERT_TRUE(set_filter("trace,kelvane_fpk=trace"));
    ASSERT_TRUE(enabled("kelvane_fpk", Level::Trace));
    EXPECT_FALSE(set_filter("bogus"));
    EXPECT_FALSE(enabled("kelvane_fpk", Level::Debug));
    EXPECT_FALSE(enabled("other", Level::Debug));
    EXPECT_TRUE(enabled("other", Level::Info));
}

TEST_F(LogTest, LevelsOutsideTheEnumAreNeverEnabled) {
    ASSERT_TRUE(set_filter("off"));
    EXPECT_FALSE(enabled("anything", static_cast<Level>(0)));
    ASSERT_TRUE(set_filter("trace"));
    EXPECT_FALSE(enabled("anything", static_cast<Level>(6)));
    EXPECT_FALSE(enabled("anything", static_cast<Level>(255)));
}

TEST_F(LogTest, EnvironmentSetsTheFilter) {
    ::setenv("KELVANE_LOG", "warn,kelvane_fpk=debug", 1);
    init_from_environment();
    EXPECT_TRUE(enabled("kelvane_fpk::archive_set", Level::Debug));
    EXPECT_FALSE(enabled("other", Level::Info));

    ::setenv("KELVANE_LOG", "", 1);
    init_from_environment();
    EXPECT_TRUE(enabled("kelvane_fpk", Level::Info));
    EXPECT_FALSE(enabled("kelvane_fpk", Level::Debug));

    ::setenv("KELVANE_LOG", "trace", 1);
    init_from_environment();
    ::unsetenv("KELVANE_LOG");
    init_from_environment();
    EXPECT_FALSE(enabled("kelvane_fpk", Level::Debug));
}

TEST_F(LogTest, MalformedEnvironmentIsReportedAsAWarning) {
    ::setenv("KELVANE_LOG", "debug,kelvane_fpk=loud,,", 1);
    CaptureSink sink;
    init_from_environment();
    EXPECT_TRUE(enabled("other", Level::Debug));
    const auto found = sink.find("ignored malformed log directives");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].level, Level::Warn);
    ASSERT_NE(found[0].field("directives"), nullptr);
    EXPECT_EQ(*found[0].field("directives"), "debug,kelvane_fpk=loud,,");
    ASSERT_NE(found[0].field("ignored_count"), nullptr);
    EXPECT_EQ(*found[0].field("ignored_count"), "3");
}

TEST_F(LogTest, CaptureRecordsEveryValueKind) {
    CaptureSink sink;
    const std::string owned = "lion enclosure";
    info("kelvane_zoo::guests", "guest arrived",
         {{"vip", true},
          {"lost", false},
          {"delta_cents", -250},
          {"min_i64", std::numeric_limits<std::int64_t>::min()},
          {"max_u64", std::numeric_limits<std::uint64_t>::max()},
          {"count", 7u},
          {"speed_mps", 0.1},
          {"ratio", 0.1f},
          {"whole", 2.0},
          {"name", "zebra"},
          {"place", owned},
          {"note", std::string_view("a=b \"c\"")},
          {"empty", ""}});

    const auto events = sink.events();
    ASSERT_EQ(events.size(), 1u);
    const Event& event = events[0];
    EXPECT_EQ(event.level, Level::Info);
    EXPECT_EQ(event.target, "kelvane_zoo::guests");
    EXPECT_EQ(event.message, "guest arrived");
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"vip", "true"},
        {"lost", "false"},
        {"delta_cents", "-250"},
        {"min_i64", "-9223372036854775808"},
        {"max_u64", "18446744073709551615"},
        {"count", "7"},
        {"speed_mps", "0.1"},
        {"ratio", "0.10000000149011612"},
        {"whole", "2"},
        {"name", "zebra"},
        {"place", "lion enclosure"},
        {"note", "a=b \"c\""},
        {"empty", ""},
    };
    ASSERT_EQ(event.fields.size(), std::size(expected));
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        const std::string* rendered = event.field(name);
        ASSERT_NE(rendered, nullptr);
        EXPECT_EQ(*rendered, value);
    }
    EXPECT_EQ(event.field("missing"), nullptr);
}

TEST_F(LogTest, CaptureOnlyReceivesEventsThatPassTheFilter) {
    ASSERT_TRUE(set_filter("info,kelvane_fpk=trace"));
    CaptureSink sink;
    debug("kelvane_tqb", "record skipped");
    trace("kelvane_fpk::archive_set", "archive opened");
    error("kelvane_tqb", "record truncated");
    const auto events = sink.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, "archive opened");
    EXPECT_EQ(events[1].message, "record truncated");
}

TEST_F(LogTest, FindMatchesTheWholeMessage) {
    CaptureSink sink;
    info("kelvane_fpk", "archive loaded", {{"entry_count", 3}});
    info("kelvane_fpk", "archive loaded twice");
    info("kelvane_fpk", "archive loaded", {{"entry_count", 4}});

    const auto found = sink.find("archive loaded");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(*found[0].field("entry_count"), "3");
    EXPECT_EQ(*found[1].field("entry_count"), "4");
    EXPECT_FALSE(sink.contains("archive"));
    EXPECT_TRUE(sink.contains("archive loaded twice"));

    sink.clear();
    EXPECT_TRUE(sink.events().empty());
    info("kelvane_fpk", "archive loaded");
    EXPECT_TRUE(sink.contains("archive loaded"));
}

TEST_F(LogTest, InnermostSinkReceivesEvents) {
    CaptureSink outer;
    info("t", "before inner");
    {
        CaptureSink inner;
        info("t", "during inner");
        EXPECT_TRUE(inner.contains("during inner"));
        EXPECT_FALSE(inner.contains("before inner"));
    }
    info("t", "after inner");
    EXPECT_TRUE(outer.contains("before inner"));
    EXPECT_FALSE(outer.contains("during inner"));
    EXPECT_TRUE(outer.contains("after inner"));
}

TEST_F(LogTest, SinkDestroyedOutOfOrderIsUnlinked) {
    auto outermost = std::make_unique<CaptureSink>();
    auto middle = std::make_unique<CaptureSink>();
    auto inner = std::make_unique<CaptureSink>();
    middle.reset();
    info("t", "with inner");
    EXPECT_TRUE(inner->contains("with inner"));
    inner.reset();
    info("t", "after inner");
    EXPECT_TRUE(outermost->contains("after inner"));
    EXPECT_FALSE(outermost->contains("with inner"));
}

TEST_F(LogTest, WithoutSinkEventsGoToStandardErrorAsOneLine) {
    testing::internal::CaptureStderr();
    warn("kelvane_fpk", "archive missing", {{"path", "data/a b.fpk"}, {"size_bytes", 12}});
    debug("kelvane_fpk", "filtered out");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARN kelvane_fpk: archive missing path=\"data/a b.fpk\" size_bytes=12\n");
}

struct LineCase {
    std::string_view label;
    Level level;
    std::string_view target;
    std::string_view message;
    std::vector<Field> fields;
    std::string_view expected;
};

TEST(RenderLine, WritesLevelTargetMessageAndFields) {
    const LineCase cases[] = {
        {"no fields", Level::Info, "kelvane_fpk", "archive loaded", {}, "INFO kelvane_fpk: archive loaded"},
        {"each level", Level::Trace, "t", "m", {}, "TRACE t: m"},
        {"scalars",
         Level::Error,
         "kelvane_tqb::record",
         "record truncated",
         {{"ok", false}, {"offset_bytes", 4096u}, {"delta", -3}, {"scale", 1.5}, {"huge", 1e21}},
         "ERROR kelvane_tqb::record: record truncated ok=false offset_bytes=4096 delta=-3 scale=1.5 huge=1e+21"},
        {"plain text", Level::Warn, "t", "m", {{"path", "data/zoo.fpk"}}, "WARN t: m path=data/zoo.fpk"},
        {"non-ascii text is not quoted", Level::Debug, "t", "m", {{"name", "café"}}, "DEBUG t: m name=café"},
        {"empty text", Level::Info, "t", "m", {{"name", ""}}, "INFO t: m name=\"\""},
        {"space", Level::Info, "t", "m", {{"name", "big cat"}}, "INFO t: m name=\"big cat\""},
        {"equals", Level::Info, "t", "m", {{"pair", "a=b"}}, "INFO t: m pair=\"a=b\""},
        {"quote", Level::Info, "t", "m", {{"said", "say \"hi\""}}, "INFO t: m said=\"say \\\"hi\\\"\""},
        {"backslash", Level::Info, "t", "m", {{"path", "c:\\zoo"}}, "INFO t: m path=\"c:\\\\zoo\""},
        {"newline and tab", Level::Info, "t", "m", {{"text", "a\nb\tc"}}, "INFO t: m text=\"a\\nb\\tc\""},
        {"other control characters",
         Level::Info,
         "t",
         "m",
         {{"text", std::string_view("\x01\r\x7f", 3)}},
         "INFO t: m text=\"\\x01\\x0d\\x7f\""},
        {"control characters outside values stay on the line",
         Level::Info,
         "t\n",
         "two\nlines",
         {{"na\tme", 1}},
         "INFO t\\n: two\\nlines na\\tme=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(detail::render_line(c.level, c.target, c.message, c.fields), c.expected);
    }
}

TEST_F(LogTest, ConcurrentEmissionIntoOneSinkLosesNothing) {
    constexpr int kThreads = 8;
    constexpr int kEventsPerThread = 2000;
    CaptureSink sink;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kEventsPerThread; ++i) {
                    info("kelvane_tasks::worker", "task finished", {{"thread", t}, {"sequence", i}});
                }
            });
        }
    }
    const auto events = sink.events();
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kThreads * kEventsPerThread));
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& event : events) {
        ASSERT_NE(event.field("thread"), nullptr);
        ASSERT_NE(event.field("sequence"), nullptr);
        seen.emplace(*event.field("thread"), *event.field("sequence"));
    }
    EXPECT_EQ(seen.size(), events.size());
}

TEST_F(LogTest, FilterCanBeReplacedWhileOtherThreadsAsk) {
    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    std::vector<std::jthread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                // Both filters below let info through and hold back trace.
                if (!enabled("kelvane_fpk::archive_set", Level::Info) ||
                    enabled("kelvane_fpk::archive_set", Level::Trace)) {
                    ++wrong;
                }
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        set_filter(i % 2 == 0 ? "info" : "warn,kelvane_fpk=debug");
    }
    stop = true;
    readers.clear();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace engine::log
