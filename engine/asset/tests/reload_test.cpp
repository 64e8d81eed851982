// Reloading: on request and, when watching is on, on the changes a source reports, including changes to paths a
// load read besides its own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "asset_test_support.hpp"

namespace {

using asset_test::AppOptions;
using asset_test::AssetApp;
using asset_test::Text;
using engine::AssetEventKind;
using engine::Handle;

AppOptions watching() {
    AppOptions options;
    options.watch = true;
    return options;
}

TEST(Reload, RunsTheLoaderAgainAndSendsModified) {
    AssetApp app;
    app.memory.insert("a.txt", "one\nlabel: x=1");
    Handle<Text> a = app.server().load<Text>("a.txt");
    Handle<Text> x = app.server().load<Text>("a.txt#x");
    ASSERT_TRUE(app.until_loaded(a.id()));
    app.memory.insert("a.txt", "two\nlabel: x=2");
    app.update(3);
    EXPECT_EQ(app.content(a), "one");
    app.server().reload("a.txt#x");
    ASSERT_TRUE(app.update_until([&] { return app.content(a) == "two"; }));
    app.update();
    EXPECT_EQ(app.content(x), "2");
    EXPECT_EQ(app.runs->runs("a.txt"), 2);
    EXPECT_EQ(app.server().load<Text>("a.txt"), a);
    EXPECT_EQ(app.recorded().kinds(a.id()),
              (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::LoadedWithDependencies,
                                           AssetEventKind::Modified, AssetEventKind::LoadedWithDependencies}));
    // A sub-asset stays loaded while its file reloads.
    EXPECT_EQ(app.recorded().kinds(x.id()),
              (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::LoadedWithDependencies,
                                           AssetEventKind::Modified}));
}

TEST(Reload, AFailedReloadKeepsThePreviousValue) {
    AssetApp app;
    app.memory.insert("a.txt", "good");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    app.memory.insert("a.txt", "fail: now broken");
    app.server().reload("a.txt");
    EXPECT_TRUE(app.server().load_state(a.id()).is_loading());
    ASSERT_TRUE(app.until_settled(a.id()));
    EXPECT_TRUE(app.server().load_state(a.id()).is_failed());
    EXPECT_EQ(app.content(a), "good");
}

TEST(Reload, AReloadSupersedesTheLoadItInterrupts) {
    AssetApp app;
    app.memory.insert("a.txt", "v1");
    app.gate.hold("a.txt");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.update_until([&] { return app.gate.waiting("a.txt") == 1; }));
    app.server().reload("a.txt");
    ASSERT_TRUE(app.update_until([&] { return app.gate.waiting("a.txt") == 2; }));
    app.memory.insert("a.txt", "v2");
    app.gate.release("a.txt");
    ASSERT_TRUE(app.update_until([&] { return app.runs->runs("a.txt") == 2 && app.server().is_loaded(a.id()); }));
    app.update(3);
    EXPECT_EQ(app.content(a), "v2");
    EXPECT_EQ(app.recorded().kinds(a.id()),
              (std::vector<AssetEventKind>{AssetEventKind::Added, AssetEventKind::LoadedWithDependencies}));
}

TEST(Reload, UnknownPathsAreIgnored) {
    AssetApp app;
    app.server().reload("never.txt");
    app.server().reload("../malformed");
    app.update(3);
    EXPECT_EQ(app.runs->total(), 0);
}

TEST(Watching, AChangedFileIsReloaded) {
    AssetApp app(watching());
    ASSERT_TRUE(app.server().watches_for_changes());
    app.memory.insert("a.txt", "one");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    app.memory.insert("a.txt", "two");
    ASSERT_TRUE(app.update_until([&] { return app.content(a) == "two"; }));
    app.update();
    EXPECT_EQ(app.recorded().kinds(a.id())[2], AssetEventKind::Modified);
}

TEST(Watching, AChangeToAPathTheLoadReadReloadsTheReader) {
    AssetApp app(watching());
    app.memory.insert("a.txt", "read: data.bin\ndirect: b.txt\ndep: c.txt");
    app.memory.insert("data.bin", "[1]");
    app.memory.insert("b.txt", "<b1>");
    app.memory.insert("c.txt", "c1");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.update_until([&] { return app.server().is_loaded_with_dependencies(a.id()); }));
    EXPECT_EQ(app.content(a), "[1]<b1>");

    app.memory.insert("data.bin", "[2]");
    ASSERT_TRUE(app.update_until([&] { return app.content(a) == "[2]<b1>"; }));
    app.memory.insert("b.txt", "<b2>");
    ASSERT_TRUE(app.update_until([&] { return app.content(a) == "[2]<b2>"; }));

    // A deferred dependency reloads by itself; its dependant stays as it is.
    int runs_of_a = app.runs->runs("a.txt");
    Handle<Text> c = app.texts().get(a)->deps.at(0);
    app.memory.insert("c.txt", "c2");
    ASSERT_TRUE(app.update_until([&] { return app.content(c) == "c2"; }));
    app.update(3);
    EXPECT_EQ(app.runs->runs("a.txt"), runs_of_a);
    EXPECT_TRUE(app.server().is_loaded_with_dependencies(a.id()));
}

TEST(Watching, AReadPathThatAppearsLaterReloadsTheReader) {
    AssetApp app(watching());
    app.memory.insert("a.txt", "read: late.bin");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    EXPECT_EQ(app.content(a), "<missing>");
    app.memory.insert("late.bin", "here");
    ASSERT_TRUE(app.update_until([&] { return app.content(a) == "here"; }));
}

TEST(Watching, AFailedLoadIsReloadedWhenAPathItReadAppears) {
    AssetApp app(watching());
    app.memory.insert("a.txt", "need: late.bin");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_settled(a.id()));
    ASSERT_TRUE(app.server().load_state(a.id()).is_failed());
    app.memory.insert("late.bin", "here");
    ASSERT_TRUE(app.until_loaded(a.id()));
    EXPECT_EQ(app.content(a), "here");
}

// A sub-asset asked for alone keeps no record of its file once the file's load ended; a change to the file, to a
// path its load read, or a reload request still runs the file's loader again and updates the sub-asset.
TEST(Reload, ASubAssetAskedForAloneIsReloaded) {
    enum class Trigger { Request, FileChange, ReadChange };
    for (Trigger trigger : {Trigger::Request, Trigger::FileChange, Trigger::ReadChange}) {
        SCOPED_TRACE(static_cast<int>(trigger));
        AssetApp app(trigger == Trigger::Request ? AppOptions{} : watching());
        app.memory.insert("s.text", "read: extra.bin\nlabel: x=1");
        app.memory.insert("extra.bin", "e1");
        // The inserts' own change reports pass before anything is loaded.
        app.update();
        Handle<Text> x = app.server().load<Text>("s.text#x");
        ASSERT_TRUE(app.until_loaded(x.id()));
        app.update(3);
        ASSERT_EQ(app.texts().size(), 1u);
        if (trigger == Trigger::ReadChange)
            app.memory.insert("extra.bin", "e2");
        else
            app.memory.insert("s.text", "read: extra.bin\nlabel: x=2");
        if (trigger == Trigger::Request)
            app.server().reload("s.text#x");
        const std::string expected = trigger == Trigger::ReadChange ? "1" : "2";
        // The loader counts its run as it starts; Modified tells that its result is stored.
        ASSERT_TRUE(app.update_until([&] {
            return app.runs->runs("s.text") == 2 && app.content(x) == expected &&
                   app.recorded().kinds(x.id()).back() == AssetEventKind::Modified;
        }));
        app.update(3);
        EXPECT_EQ(app.runs->runs("s.text"), 2);
        EXPECT_TRUE(app.server().is_loaded(x.id()));
        // The file is let go again once its load ended.
        EXPECT_EQ(app.texts().size(), 1u);
    }
}

// A sub-asset asked for alone whose file's load failed for a missing read (on its first load, or on a reload after
// it had loaded) is loaded again when that path appears, although the file's record went with the load.
TEST(Watching, ASubAssetAskedForAloneIsReloadedWhenAReadThatFailedItsFileAppears) {
    for (bool loaded_before : {false, true}) {
        SCOPED_TRACE(loaded_before);
        AssetApp app(watching());
        app.memory.insert("s.text", loaded_before ? "label: x=1" : "need: late.bin\nlabel: x=2");
        app.update();
        Handle<Text> x = app.server().load<Text>("s.text#x");
        ASSERT_TRUE(app.until_settled(x.id()));
        if (loaded_before) {
            ASSERT_TRUE(app.server().is_loaded(x.id()));
            app.memory.insert("s.text", "need: late.bin\nlabel: x=2");
            ASSERT_TRUE(app.update_until([&] { return app.runs->runs("s.text") == 2; }));
        }
        app.update_for(std::chrono::milliseconds(50));
        EXPECT_EQ(app.content(x), loaded_before ? "1" : "<absent>");
        app.memory.insert("late.bin", "");
        ASSERT_TRUE(app.update_until([&] { return app.content(x) == "2"; }));
        EXPECT_TRUE(app.server().is_loaded(x.id()));
    }
}

TEST(Watching, AMissingFileThatAppearsIsLoaded) {
    AssetApp app(watching());
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_settled(a.id()));
    EXPECT_TRUE(app.server().load_state(a.id()).is_failed());
    app.memory.insert("a.txt", "arrived");
    ASSERT_TRUE(app.until_loaded(a.id()));
    EXPECT_EQ(app.content(a), "arrived");
}

TEST(Watching, ARemovedFileFailsItsReloadAndKeepsTheValue) {
    AssetApp app(watching());
    app.memory.insert("a.txt", "kept");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    app.memory.remove("a.txt");
    ASSERT_TRUE(app.update_until([&] { return app.server().load_state(a.id()).is_failed(); }));
    EXPECT_EQ(app.server().load_state(a.id()).error->kind, engine::AssetLoadError::Kind::NotFound);
    EXPECT_EQ(app.content(a), "kept");
}

TEST(Watching, OffMeansChangesAreNotLoaded) {
    AssetApp app;
    EXPECT_FALSE(app.server().watches_for_changes());
    app.memory.insert("a.txt", "one");
    Handle<Text> a = app.server().load<Text>("a.txt");
    ASSERT_TRUE(app.until_loaded(a.id()));
    app.memory.insert("a.txt", "two");
    app.update(10);
    EXPECT_EQ(app.content(a), "one");
    EXPECT_EQ(app.runs->runs("a.txt"), 1);
}

}  // namespace
