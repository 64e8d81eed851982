// Sources: the memory source (files, implicit folders, metadata, change reports) and the loose-folder source
// (reads, listings, and refusal of paths that leave its root).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "asset_test_support.hpp"
#include "engine/asset/folder_source.hpp"
#include "engine/asset/memory_source.hpp"

namespace {

using asset_test::as_text;
using engine::AssetReaderError;
using engine::AssetSourceEvent;
using engine::AssetSourceEventKind;

std::string read_all(const engine::AssetReader& reader, std::string_view path) {
    auto stream = reader.read(path);
    if (!stream)
        return "error: " + stream.error().text();
    return as_text((*stream)->read_to_end().value());
}

TEST(MemorySource, ReadsWhatWasInserted) {
    engine::MemoryAssetSource memory;
    ASSERT_TRUE(memory.insert("dir\\a.txt", "alpha"));
    ASSERT_TRUE(memory.insert_meta("dir/a.txt", engine::to_bytes("meta")));
    auto reader = memory.reader();
    EXPECT_EQ(read_all(*reader, "dir/a.txt"), "alpha");
    EXPECT_EQ(read_all(*reader, "dir/./x/../a.txt"), "alpha");
    EXPECT_EQ(as_text(reader->read_meta("dir/a.txt").value()->read_to_end().value()), "meta");
    EXPECT_EQ(reader->read("dir/b.txt").error().kind, AssetReaderError::Kind::NotFound);
    EXPECT_EQ(reader->read("../a.txt").error().kind, AssetReaderError::Kind::Io);
    EXPECT_FALSE(memory.insert("../escape.txt", "x"));
    EXPECT_FALSE(memory.insert("", "x"));
    EXPECT_TRUE(memory.remove("dir/a.txt"));
    EXPECT_FALSE(memory.remove("dir/a.txt"));
    EXPECT_EQ(reader->read("dir/a.txt").error().kind, AssetReaderError::Kind::NotFound);
}

TEST(MemorySource, FoldersAreTheParentsOfFiles) {
    engine::MemoryAssetSource memory;
    for (const char* path : {"a/x.txt", "a/b/y.txt", "a/b/z.txt", "a-b/w.txt", "top.txt"})
        memory.insert(path, "");
    auto reader = memory.reader();
    EXPECT_TRUE(reader->is_directory(""));
    EXPECT_TRUE(reader->is_directory("a"));
    EXPECT_TRUE(reader->is_directory("a/b"));
    EXPECT_FALSE(reader->is_directory("a/x.txt"));
    EXPECT_FALSE(reader->is_directory("missing"));
    EXPECT_FALSE(reader->is_directory("../a"));
    EXPECT_EQ(reader->read_directory("").value(), (std::vector<std::string>{"a", "a-b", "top.txt"}));
    EXPECT_EQ(reader->read_directory("a").value(), (std::vector<std::string>{"a/b", "a/x.txt"}));
    EXPECT_EQ(reader->read_directory("a/b/").value(), (std::vector<std::string>{"a/b/y.txt", "a/b/z.txt"}));
    EXPECT_EQ(reader->read_directory("missing").error().kind, AssetReaderError::Kind::NotFound);
}

// Collects what a watcher reports, as the asset server's queue would.
struct Reports {
    std::shared_ptr<engine::detail::AssetSourceEventQueue> queue =
        std::make_shared<engine::detail::AssetSourceEventQueue>();
    engine::AssetSourceEventSender sender() { return engine::AssetSourceEventSender(engine::AssetSourceId(), queue); }
    std::vector<AssetSourceEvent> take() {
        std::vector<AssetSourceEvent> out;
        for (auto& [_, e] : std::exchange(queue->events, {}))
            out.push_back(e);
        return out;
    }
};

TEST(MemorySource, WatcherReportsChangesWhileItLives) {
    engine::MemoryAssetSource memory;
    memory.insert("before.txt", "x");
    Reports reports;
    auto watcher = memory.builder().watcher(reports.sender());
    memory.insert("a.txt", "1");
    memory.insert("a.txt", "2");
    memory.insert_meta("a.txt", engine::to_bytes("m"));
    memory.remove("a.txt");
    EXPECT_EQ(reports.take(), (std::vector<AssetSourceEvent>{{AssetSourceEventKind::Added, "a.txt"},
                                                             {AssetSourceEventKind::Modified, "a.txt"},
                                                             {AssetSourceEventKind::Removed, "a.txt"}}));
    watcher.reset();
    memory.insert("after.txt", "x");
    EXPECT_TRUE(reports.take().empty());
}

TEST(MemorySource, SenderFailsOnceTheServerIsGone) {
    auto reports = std::make_unique<Reports>();
    engine::AssetSourceEventSender sender = reports->sender();
    EXPECT_TRUE(sender.send({AssetSourceEventKind::Added, "a"}));
    reports.reset();
    EXPECT_FALSE(sender.send({AssetSourceEventKind::Added, "a"}));
}

class FolderSource : public ::testing::Test {
protected:
    FolderSource() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("kelvane-asset-folder-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "inside" / "deeper");
        write("inside/a.txt", "alpha");
        write("inside/a.txt.meta", "meta");
        write("inside/deeper/b.txt", "beta");
        // A file beside the root that escaping paths would reach.
        write("../" + root_.filename().string() + "-secret.txt", "secret");
    }
    ~FolderSource() override {
        std::filesystem::remove_all(root_);
        std::filesystem::remove(root_.parent_path() / (root_.filename().string() + "-secret.txt"));
    }
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    std::filesystem::path root_;
};

TEST_F(FolderSource, ReadsAndListsFilesBelowItsRoot) {
    engine::FolderAssetReader reader(root_);
    EXPECT_EQ(read_all(reader, "inside/a.txt"), "alpha");
    EXPECT_EQ(read_all(reader, "inside\\deeper\\..\\a.txt"), "alpha");
    EXPECT_EQ(as_text(reader.read_meta("inside/a.txt").value()->read_to_end().value()), "meta");
    EXPECT_EQ(reader.read("inside/missing.txt").error().kind, AssetReaderError::Kind::NotFound);
    EXPECT_EQ(reader.read("inside").error().kind, AssetReaderError::Kind::Io);
    EXPECT_TRUE(reader.is_directory("inside/deeper"));
    EXPECT_FALSE(reader.is_directory("inside/a.txt"));
    EXPECT_EQ(reader.read_directory("inside").value(),
              (std::vector<std::string>{"inside/a.txt", "inside/a.txt.meta", "inside/deeper"}));
    EXPECT_EQ(reader.read_directory("").value(), (std::vector<std::string>{"inside"}));
    EXPECT_EQ(reader.read_directory("nowhere").error().kind, AssetReaderError::Kind::NotFound);
}

TEST_F(FolderSource, RefusesPathsThatLeaveItsRoot) {
    engine::FolderAssetReader reader(root_);
    std::string secret = "../" + root_.filename().string() + "-secret.txt";
    std::string absolute = (root_ / "inside" / "a.txt").string();
    for (const std::string& path :
         {secret, "inside/../../" + root_.filename().string() + "-secret.txt", std::string(".."), absolute,
          std::string("c:/windows/win.ini"), std::string("C:x.txt"), std::string("\\\\server\\share\\x.txt")}) {
        SCOPED_TRACE(path);
        auto read = reader.read(path);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, AssetReaderError::Kind::Io);
        EXPECT_FALSE(reader.is_directory(path));
        EXPECT_FALSE(reader.read_directory(path).has_value());
        EXPECT_FALSE(reader.resolve(path).has_value());
    }
}

TEST_F(FolderSource, IsTheDefaultSourceWhenNoneIsRegistered) {
    engine::App app;
    app.add_plugins(engine::MinimalPlugins());
    app.add_plugins(engine::AssetPlugin(engine::AssetPluginSettings{root_, std::nullopt}));
    engine::init_asset<asset_test::Text>(app);
    engine::register_asset_loader(app, asset_test::TextLoader(std::make_shared<asset_test::RunLog>()));
    app.finish();
    const auto& server = app.world().resource<engine::AssetServer>();
    EXPECT_FALSE(server.watches_for_changes());
    auto a = server.load<asset_test::Text>("inside/a.txt");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_loaded(a.id()) && std::chrono::steady_clock::now() < deadline) {
        app.update();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(server.is_loaded(a.id()));
    EXPECT_EQ(app.world().resource<engine::Assets<asset_test::Text>>().get(a)->content, "alpha");
}

}  // namespace
