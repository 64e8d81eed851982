// The behaviour document collection: which archive entries are behaviour documents, its refresh while a world
// loads or plays, and the lookup indexes over the loaded documents.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/state.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "game-assets/application_lifecycle/game_phase.hpp"
#include "game-assets/asset_source/archive_set_reload.hpp"
#include "game-assets/behavior/behavior_document_asset_plugin.hpp"
#include "game-assets/behavior/loaded_behavior_document_collection.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/tests/audio/audio_test_support.hpp"

namespace {

using namespace kelvane_game_assets::behavior;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using kelvane_game_assets::application_lifecycle::GamePhase;
using kelvane_game_data::stable_id::stable_id_from_name;

// Behaviour documents whose lines are "name|id-text" records, or "names:" followed by one name per line, so that
// the indexing can be tested apart from the behaviour lowering.
class IndexTestLoader final : public engine::AssetLoader<BehaviorDocumentAsset> {
public:
    std::vector<std::string> extensions() const override { return {"idx"}; }
    tl::expected<BehaviorDocumentAsset, engine::AssetLoaderError> load(engine::Reader& reader,
                                                                       const engine::NoSettings&,
                                                                       engine::LoadContext&) const override {
        const auto bytes = reader.read_to_end();
        const std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (text == "fail")
            return tl::unexpected(engine::AssetLoaderError{"failed on purpose"});
        std::istringstream lines(text);
        std::string first;
        std::getline(lines, first);
        if (first == "names:") {
            BehaviorNameList list;
            for (std::string line; std::getline(lines, line);)
                list.names.push_back(line);
            return BehaviorDocumentAsset{list, {}};
        }
        BehaviorRecordList list;
        for (std::string line = first; !line.empty(); line.clear(), std::getline(lines, line)) {
            const auto bar = line.find('|');
            list.records.push_back({line.substr(0, bar), stable_id_from_name(line.substr(bar + 1))});
        }
        return BehaviorDocumentAsset{list, {}};
    }
};

struct CollectionApp {
    explicit CollectionApp(TestInstallation& installation) : app(installation) {
        kelvane_game_assets::application_lifecycle::register_game_phase(app.app());
        app.app().add_plugins(BehaviorDocumentAssetPlugin{});
    }
    // The transition step runs after PreUpdate, so the collection systems see the new phase from the next frame.
    void enter(GamePhase phase) {
        app.world().resource_mut<engine::NextState<GamePhase>>().write().set(phase);
        app.update(2);
    }
    const LoadedBehaviorDocumentCollection& collection() {
        return app.world().resource<LoadedBehaviorDocumentCollection>();
    }
    AssetTestApp app;
};

TEST(BehaviorDocumentCollection, BehaviorDocumentPaths) {
    for (const char* path : {"scripts/animal.beh", "tasks/idle.tsk", "scripts/a.b.beh", "x/UPPER.BEH", "Mixed.TsK"})
        EXPECT_TRUE(is_behavior_document_path(path)) << path;
    for (const char* path : {"scripts/notes.behx", "scripts/x.be", "scripts/.beh", "scripts/beh", "a.beh/..", ""})
        EXPECT_FALSE(is_behavior_document_path(path)) << path;
}

TEST(BehaviorDocumentCollection, RefreshesOnlyWhileAWorldLoadsOrPlays) {
    TestInstallation installation;
    installation
        .archive("base.fpk",
                 {{"ai/a.beh", "<BehaviorSets/>"}, {"ai/b.TSK", "<TQAITaskTemplateList/>"}, {"ai/notes.txt", ""}})
        .archive("mod.fpk", {{"ai/mod.beh", "<BehaviorSets/>"}});
    CollectionApp app(installation);
    app.enter(GamePhase::MapSelection);
    app.app.update(2);
    EXPECT_FALSE(app.collection().listed_revision.has_value());

    app.enter(GamePhase::Loading);
    EXPECT_EQ(app.collection().listed_revision, 0u);
    EXPECT_EQ(app.collection().documents.size(), 3u);
    ASSERT_TRUE(app.app.run_until([](engine::World& world) {
        return world.resource<LoadedBehaviorDocumentCollection>().indexed_revision.has_value();
    }));

    const engine::Tick before = app.app.world().resource_mut<LoadedBehaviorDocumentCollection>().last_changed();
    app.app.update(2);
    EXPECT_EQ(app.app.world().resource_mut<LoadedBehaviorDocumentCollection>().last_changed(), before);

    app.enter(GamePhase::MapSelection);
    ASSERT_TRUE(kelvane_game_assets::asset_source::set_installation_archive_enabled(app.app.source(), 1, false));
    app.app.update(2);
    EXPECT_EQ(app.collection().documents.size(), 3u);
    app.enter(GamePhase::InGame);
    EXPECT_EQ(app.collection().listed_revision, 1u);
    EXPECT_EQ(app.collection().documents.size(), 2u);
    EXPECT_TRUE(app.app.run_until([](engine::World& world) {
        return world.resource<LoadedBehaviorDocumentCollection>().indexed_revision == 1u;
    }));
}

TEST(BehaviorDocumentCollection, AListingWithoutBehaviourDocuments) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"ai/a.xml", "<x/>"}});
    CollectionApp app(installation);
    app.enter(GamePhase::Loading);
    EXPECT_TRUE(app.collection().documents.empty());
    EXPECT_EQ(app.collection().listed_revision, 0u);
    app.app.update();
    EXPECT_EQ(app.collection().indexed_revision, 0u);
}

TEST(BehaviorDocumentCollection, IndexesRecordsAndNamesOfLoadedDocuments) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"a.idx", "Walk|walk-id\nRun|run-id"},
                                      {"b.idx", "walk|other-id"},
                                      {"c.idx", "names:\nKeeper\n Vet \t"},
                                      {"d.idx", "fail"},
                                      {"e.idx", " Swim |swim-id"},
                                      {"f.idx", "names:\nvet"}});
    CollectionApp app(installation);
    engine::register_asset_loader(app.app.app(), IndexTestLoader{});
    app.enter(GamePhase::Loading);
    const auto& server = app.app.world().resource<engine::AssetServer>();
    {
        auto& collection = app.app.world().resource_mut<LoadedBehaviorDocumentCollection>().write();
        for (const char* path : {"a.idx", "b.idx", "c.idx", "d.idx", "e.idx", "f.idx"})
            collection.documents.push_back(server.load<BehaviorDocumentAsset>(path));
        collection.indexed_revision.reset();
    }
    ASSERT_TRUE(app.app.run_until([](engine::World& world) {
        return world.resource<LoadedBehaviorDocumentCollection>().indexed_revision.has_value();
    }));
    const LoadedBehaviorDocumentCollection& collection = app.collection();
    const auto positions = [](const BehaviorDocumentKeyIndex& index, const StableId& key) {
        std::vector<std::pair<std::string, std::size_t>> out;
        if (const auto found = index.find(key); found != index.end())
            for (const auto& [handle, position] : found->second)
                out.emplace_back(handle.path()->path(), position);
        return out;
    };
    using Positions = std::vector<std::pair<std::string, std::size_t>>;
    // A lower-case name is filed under its written and its lower-cased key, which are one key.
    EXPECT_EQ(positions(collection.records, stable_id_from_name("walk")),
              (Positions{{"a.idx", 0}, {"b.idx", 0}, {"b.idx", 0}}));
    EXPECT_EQ(positions(collection.records, stable_id_from_name("Walk")), (Positions{{"a.idx", 0}}));
    EXPECT_EQ(positions(collection.records, stable_id_from_name("run-id")), (Positions{{"a.idx", 1}}));
    // Names are trimmed before they are keyed.
    EXPECT_EQ(positions(collection.records, stable_id_from_name("swim-id")), (Positions{{"e.idx", 0}}));
    EXPECT_EQ(positions(collection.records, stable_id_from_name("Swim")), (Positions{{"e.idx", 0}}));
    EXPECT_EQ(positions(collection.records, stable_id_from_name("swim")), (Positions{{"e.idx", 0}}));
    EXPECT_EQ(positions(collection.names, stable_id_from_name("vet")), (Positions{{"c.idx", 1}, {"f.idx", 0}}));
    EXPECT_TRUE(positions(collection.names, stable_id_from_name("Vet")).empty());
}

TEST(BehaviorDocumentCollection, AWeakHandleHoldsBackTheRebuild) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"a.idx", "Walk|walk-id"}});
    CollectionApp app(installation);
    engine::register_asset_loader(app.app.app(), IndexTestLoader{});
    app.enter(GamePhase::Loading);
    const auto& server = app.app.world().resource<engine::AssetServer>();
    const auto loaded = server.load<BehaviorDocumentAsset>("a.idx");
    ASSERT_TRUE(app.app.run_until([&](engine::World&) { return server.is_loaded(loaded.id().untyped()); }));
    {
        auto& collection = app.app.world().resource_mut<LoadedBehaviorDocumentCollection>().write();
        collection.documents = {loaded.clone_weak()};
        collection.indexed_revision.reset();
    }
    app.app.update(3);
    EXPECT_FALSE(app.collection().indexed_revision.has_value());

    app.app.world().resource_mut<LoadedBehaviorDocumentCollection>().write().documents = {loaded};
    app.app.update();
    EXPECT_EQ(app.collection().indexed_revision, app.collection().listed_revision);
    EXPECT_TRUE(app.collection().records.contains(stable_id_from_name("walk-id")));
}

}  // namespace
