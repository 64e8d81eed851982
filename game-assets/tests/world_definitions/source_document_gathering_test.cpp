// Gathering the source documents of a world definition through the real asset server: the phases, dependency
// order, the archive revision of binder lookups, and the failures that end a gathering.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/archive_asset_source_registration.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/source_documents.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using Paths = std::vector<std::string>;

// The paths of the gathered documents, in their order.
struct GatheredPaths {
    Paths paths;
    std::optional<std::uint64_t> revision;
};

// Runs only the gathering on the document being loaded, as the world-definition loader does.
class GatheringLoader final : public engine::AssetLoader<GatheredPaths> {
public:
    explicit GatheringLoader(kelvane_game_assets::asset_source::InstallationAssetSource source)
        : source_(std::move(source)), index_(std::make_shared<AuthoredBinderTypeIndex>()) {}

    std::vector<std::string> extensions() const override { return {"xml"}; }
    tl::expected<GatheredPaths, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                               engine::LoadContext& context) const override {
        auto bytes = reader.read_to_end();
        if (!bytes)
            return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
        const std::string path = context.path().path();
        auto root = kelvane_game_assets::source_document::parse_source_document(path, *bytes);
        if (!root)
            return tl::unexpected(engine::AssetLoaderError{root.error().display()});
        auto gathered = gather_world_definition_source_documents(std::move(*root), source_, *index_, context, path);
        if (!gathered)
            return tl::unexpected(engine::AssetLoaderError{gathered.error().message});
        GatheredPaths result{{}, gathered->archive_revision};
        for (const auto& document : gathered->documents)
            result.paths.push_back(document.path);
        return result;
    }

private:
    kelvane_game_assets::asset_source::InstallationAssetSource source_;
    std::shared_ptr<AuthoredBinderTypeIndex> index_;
};

struct Outcome {
    std::optional<GatheredPaths> gathered;
    std::string error;
};

Outcome gather(TestInstallation& installation, std::string_view root) {
    AssetTestApp app(installation);
    engine::init_asset<GatheredPaths>(app.app());
    engine::register_asset_loader(app.app(), GatheringLoader{app.source()});
    const auto& server = app.world().resource<engine::AssetServer>();
    const auto handle = server.load<GatheredPaths>(root);
    EXPECT_TRUE(app.run_until([&](engine::World&) { return !server.load_state(handle.id().untyped()).is_loading(); }));
    Outcome outcome;
    if (const GatheredPaths* gathered = app.world().resource<engine::Assets<GatheredPaths>>().get(handle))
        outcome.gathered = *gathered;
    if (const auto state = server.load_state(handle.id().untyped()); state.is_failed())
        outcome.error = state.error->detail;
    return outcome;
}

// An installation reader that switches the second archive off when the load reads `trigger`, so that the archive
// revision changes in the middle of a gathering.
class SwitchingReader final : public engine::AssetReader {
public:
    SwitchingReader(kelvane_game_assets::asset_source::InstallationAssetSource source, std::string trigger)
        : inner_(kelvane_game_assets::asset_source::make_installation_asset_reader(source)),
          source_(std::move(source)),
          trigger_(std::move(trigger)) {}

    tl::expected<std::unique_ptr<engine::Reader>, engine::AssetReaderError> read(std::string_view path) const override {
        if (path == trigger_)
            static_cast<void>(source_.archive_set().rebuild_archive_overlay(1, false));
        return inner_->read(path);
    }
    tl::expected<std::unique_ptr<engine::Reader>, engine::AssetReaderError> read_meta(
        std::string_view path) const override {
        return inner_->read_meta(path);
    }
    bool is_directory(std::string_view path) const override { return inner_->is_directory(path); }
    tl::expected<std::vector<std::string>, engine::AssetReaderError> read_directory(
        std::string_view path) const override {
        return inner_->read_directory(path);
    }

private:
    std::unique_ptr<engine::AssetReader> inner_;
    kelvane_game_assets::asset_source::InstallationAssetSource source_;
    std::string trigger_;
};

// Gathers with the archives changing when `trigger` is read through the load context.
Outcome gather_switching_archives(TestInstallation& installation, std::string_view root, std::string trigger) {
    kelvane_testing::harness::HeadlessApp harness;
    auto registration = installation.registration();
    auto source = registration.source;
    registration.builder.reader = [source, trigger] { return std::make_unique<SwitchingReader>(source, trigger); };
    engine::register_asset_source(harness.app(), engine::AssetSourceId(), std::move(registration.builder));
    harness.app().add_plugins(engine::AssetPlugin());
    harness.app().insert_resource(std::move(registration.source));
    engine::init_asset<GatheredPaths>(harness.app());
    engine::register_asset_loader(harness.app(), GatheringLoader{source});
    const auto& server = harness.world().resource<engine::AssetServer>();
    const auto handle = server.load<GatheredPaths>(root);
    EXPECT_TRUE(
        harness.run_until([&](engine::World&) { return !server.load_state(handle.id().untyped()).is_loading(); }));
    Outcome outcome;
    if (const GatheredPaths* gathered = harness.world().resource<engine::Assets<GatheredPaths>>().get(handle))
        outcome.gathered = *gathered;
    if (const auto state = server.load_state(handle.id().untyped()); state.is_failed())
        outcome.error = state.error->detail;
    return outcome;
}

// The gathered paths; fails the test when the gathering failed.
Paths gathered_paths(TestInstallation& installation, std::string_view root) {
    const Outcome outcome = gather(installation, root);
    EXPECT_TRUE(outcome.gathered) << outcome.error;
    return outcome.gathered ? outcome.gathered->paths : Paths{};
}

bool error_contains(const Outcome& outcome, std::string_view text) {
    return !outcome.gathered && outcome.error.find(text) != std::string::npos;
}

TEST(SourceDocumentGathering, ARootAloneStandsAlone) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"entities/lone.xml", "<Entity/>"}});
    const Outcome outcome = gather(installation, "entities/lone.xml");
    ASSERT_TRUE(outcome.gathered) << outcome.error;
    EXPECT_EQ(outcome.gathered->paths, (Paths{"entities/lone.xml"}));
    EXPECT_FALSE(outcome.gathered->revision);
}

TEST(SourceDocumentGathering, ACompanionThatIsTheRootIsNotLoadedAgain) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"ui/modes/modes.xml", "<FAPuzzleMgr/>"}});
    EXPECT_EQ(gathered_paths(installation, "ui/modes/modes.xml"), (Paths{"ui/modes/modes.xml"}));
}

TEST(SourceDocumentGathering, DependenciesComeFirst) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"ai/shows.xml", "<Entity><FAAIShowMgr/></Entity>"},
                                   {"config/fashowtimermanager.xml", "<Timer base='d'/>"},
                                   {"config/showmixer.xml", "<Mixer/>"},
                                   {"config/d.xml", "<Base/>"}});
    EXPECT_EQ(gathered_paths(installation, "ai/shows.xml"),
              (Paths{"config/d.xml", "config/fashowtimermanager.xml", "config/showmixer.xml", "ai/shows.xml"}));
}

TEST(SourceDocumentGathering, VisitedDocumentsStillOrderTheirReferrers) {
    TestInstallation installation;
    // b names the root back and a names b: b is placed before a even though a was loaded first.
    installation.archive("a.fpk", {{"entities/a.xml", "<Entity base='b'/>"},
                                   {"entities/b.xml", "<Entity base='a'/>"},
                                   {"entities/c.xml", "<Entity extends='a' inherit='b'/>"}});
    EXPECT_EQ(gathered_paths(installation, "entities/a.xml"), (Paths{"entities/b.xml", "entities/a.xml"}));
    EXPECT_EQ(gathered_paths(installation, "entities/c.xml"),
              (Paths{"entities/b.xml", "entities/a.xml", "entities/c.xml"}));
}

TEST(SourceDocumentGathering, BinderFamiliesThatNameEachOther) {
    TestInstallation installation;
    installation.archive(
        "a.fpk",
        {{"entities/a.xml", "<TQTypedBinder binderType='A'><types><entity><A/><B/></entity></types></TQTypedBinder>"},
         {"entities/b.xml", "<TQTypedBinder binderType='B'><types><entity><A/></entity></types></TQTypedBinder>"}});
    EXPECT_EQ(gathered_paths(installation, "entities/a.xml"), (Paths{"entities/b.xml", "entities/a.xml"}));
}

TEST(SourceDocumentGathering, SpecialCompanionsAndTheirPlaces) {
    TestInstallation installation;
    installation.archive("a.fpk",
                         {{"ui/bestiary/entries/lion.xml", "<Entry><types><a><ViewingArea/></a></types></Entry>"},
                          {"ui/bestiary/entries/cats/tiger.xml", "<Entry/>"},
                          {"viewingarea.xml", "<Area/>"},
                          {"entities/track.xml", "<Entity><FATransportSkyTrack/></Entity>"},
                          {"entities/transportation/track/ai/testropeobj.xml", "<Rope/>"}});
    // The viewing area is an edge of the root; the other entries have none and follow in key order.
    EXPECT_EQ(gathered_paths(installation, "ui/bestiary/entries/lion.xml"),
              (Paths{"viewingarea.xml", "ui/bestiary/entries/lion.xml", "ui/bestiary/entries/cats/tiger.xml"}));
    EXPECT_EQ(gathered_paths(installation, "entities/track.xml"),
              (Paths{"entities/transportation/track/ai/testropeobj.xml", "entities/track.xml"}));
}

TEST(SourceDocumentGathering, ReferenceCyclesEndAndLongChainsKeepTheirOrder) {
    TestInstallation installation;
    installation.archive("a.fpk", {{"e/a.xml", "<Entity base='b'/>"},
                                   {"e/b.xml", "<Entity><fog file='c.xml'/></Entity>"},
                                   {"e/c.xml", "<Entity extends='a' inherit='C.XML'/>"}});
    EXPECT_EQ(gathered_paths(installation, "e/a.xml"), (Paths{"e/c.xml", "e/b.xml", "e/a.xml"}));

    // A chain far longer than any stack of nested calls could follow, closed into a cycle at its end.
    constexpr int kLength = 50'000;
    SourceDocumentEdges edges;
    for (int i = 0; i < kLength; ++i)
        edges["p" + std::to_string(i)].insert("p" + std::to_string((i + 1) % kLength));
    std::set<std::string> seen;
    std::vector<std::string> order;
    append_dependency_order("p0", edges, seen, order);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kLength));
    EXPECT_EQ(order.front(), "p" + std::to_string(kLength - 1));
    EXPECT_EQ(order.back(), "p0");
}

TEST(SourceDocumentGathering, ReferencesOutsideTheInstallationResolveToNothing) {
    TestInstallation installation;
    // A document beside the installation folder, which a reference climbing out of it would reach.
    const std::filesystem::path outside =
        installation.folder().parent_path() / (installation.folder().filename().string() + "-outside.xml");
    std::ofstream(outside) << "<Secret/>";
    const std::string up = "../../" + outside.filename().string();
    const std::string back = "..\\..\\" + outside.filename().string();
    installation.loose("e/near.xml", "<Entity/>");
    installation.archive("a.fpk", {{"e/up.xml", "<Entity base='" + up + "'/>"},
                                   {"e/back.xml", "<Entity base='" + back + "'/>"},
                                   {"e/fog.xml", "<Entity><fog file='" + up + "'/></Entity>"},
                                   {"e/absolute.xml", "<Entity base='/etc/hostname'/>"},
                                   {"e/drive.xml", "<Entity base='C:\\Windows\\win.xml'/>"},
                                   {"e/inside.xml", "<Entity base='..\\e\\near.xml'/>"}});
    const std::pair<std::string, std::string> cases[] = {
        {"e/up.xml", up},
        {"e/back.xml", back},
        {"e/fog.xml", up},
        {"e/absolute.xml", "/etc/hostname"},
        {"e/drive.xml", "C:\\Windows\\win.xml"},
    };
    for (const auto& [root, missing] : cases) {
        const Outcome outcome = gather(installation, root);
        EXPECT_TRUE(error_contains(outcome, root + " references missing source document " + missing))
            << root << ": " << outcome.error;
    }
    // Climbing back into the installation is allowed.
    const Paths inside = gathered_paths(installation, "e/inside.xml");
    EXPECT_NE(std::find(inside.begin(), inside.end(), "e/near.xml"), inside.end());
    std::filesystem::remove(outside);
}

TEST(SourceDocumentGathering, PathsWhoseKeyDiffersFollowInKeyOrder) {
    TestInstallation installation;
    installation.archive(
        "a.fpk", {{"entities/Self.xml", "<Entity base='self' inherit='dep'/>"}, {"entities/dep.xml", "<Dep/>"}});
    // The root asked for with capitals is loaded again under its stored spelling, and the later document survives.
    // Edges start at lookup keys, so nothing is ordered from the capitalised root: all follow in key order.
    EXPECT_EQ(gathered_paths(installation, "Entities/Self.xml"), (Paths{"entities/dep.xml", "entities/Self.xml"}));
}

TEST(SourceDocumentGathering, BinderTypeReferencesCarryTheArchiveRevision) {
    TestInstallation installation;
    installation.archive(
        "a.fpk", {{"config/gamectxt.xml", "<ctx><TQBinderRoot><a path='entities/types'/></TQBinderRoot></ctx>"},
                  {"entities/types/lion.xml", "<TQTypedBinder binderType='Lion'/>"},
                  {"entities/gate.xml",
                   "<Entity><FAGate/><TQGCollisionData><typeAttrScores><Lion attr='b_Open' score='0'/></typeAttrScores>"
                   "</TQGCollisionData></Entity>"}});
    const Outcome outcome = gather(installation, "entities/gate.xml");
    ASSERT_TRUE(outcome.gathered) << outcome.error;
    EXPECT_EQ(outcome.gathered->paths, (Paths{"entities/types/lion.xml", "entities/gate.xml"}));
    EXPECT_EQ(outcome.gathered->revision, std::optional<std::uint64_t>(0));
}

TEST(SourceDocumentGathering, BinderLookupsMustShareOneArchiveRevision) {
    TestInstallation installation;
    installation.archive(
        "a.fpk",
        {{"config/gamectxt.xml", "<ctx><TQBinderRoot><a path='entities/types'/></TQBinderRoot></ctx>"},
         {"entities/types/felid.xml", "<TQTypedBinder binderType='Feline'/>"},
         {"entities/types/lion.xml", "<TQTypedBinder binderType='Lion'/>"},
         {"entities/feline.xml", "<Entity/>"},
         {"entities/lion.xml", "<Entity/>"},
         {"entities/pride.xml",
          "<TQTypedBinder binderType='Pride'><types><entity><Feline/><Lion/></entity></types></TQTypedBinder>"},
         {"entities/root.xml",
          "<TQTypedBinder binderType='Root'><types><entity><Feline/><FAGate/></entity></types><TQGCollisionData>"
          "<typeAttrScores><Lion attr='b_Open' score='0'/></typeAttrScores></TQGCollisionData></TQTypedBinder>"}});
    installation.archive("b.fpk", {{"unrelated.xml", "<x/>"}});
    // The family is found through the index at the first revision, the gate's type at the next one.
    const Outcome switched = gather_switching_archives(installation, "entities/root.xml", "entities/types/felid.xml");
    EXPECT_TRUE(error_contains(switched, "archive revision changed while resolving authored binder references"))
        << switched.error;
    // Two families found through the index at two revisions.
    const Outcome families = gather_switching_archives(installation, "entities/pride.xml", "entities/types/felid.xml");
    EXPECT_TRUE(error_contains(families, "archive revision changed while resolving authored binder families"))
        << families.error;

    const Outcome steady = gather_switching_archives(installation, "entities/root.xml", "entities/never.xml");
    ASSERT_TRUE(steady.gathered) << steady.error;
    EXPECT_EQ(steady.gathered->revision, std::optional<std::uint64_t>(0));
    EXPECT_EQ(steady.gathered->paths,
              (Paths{"entities/types/felid.xml", "entities/types/lion.xml", "entities/root.xml"}));
}

TEST(SourceDocumentGathering, Failures) {
    TestInstallation installation;
    installation.archive(
        "a.fpk", {{"entities/units/a.xml", "<Entity base='B'/>"},
                  {"ai/guestmgr.xml", "<Mgr/>"},
                  {"entities/bad.xml", "<Entity base='broken'/>"},
                  {"entities/broken.xml", "<Entity"},
                  {"entities/track.xml", "<Entity><FATransportSkyTrack/></Entity>"},
                  {"entities/gate.xml",
                   "<Entity><FAGate/><TQGCollisionData><typeAttrScores><Lion attr='b_Open' score='0'/></typeAttrScores>"
                   "</TQGCollisionData></Entity>"}});
    struct Case {
        const char* root;
        const char* error;
    };
    const Case cases[] = {
        {"entities/units/a.xml", "entities/units/a.xml references missing source document B"},
        {"ai/guestmgr.xml", "ai/faai.xml"},
        {"entities/bad.xml", "invalid source markup in entities/broken.xml"},
        {"entities/track.xml", "entities/transportation/track/ai/testropeobj.xml"},
        {"entities/gate.xml", "config/gamectxt.xml"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = gather(installation, c.root);
        EXPECT_TRUE(error_contains(outcome, c.error)) << c.root << ": " << outcome.error;
    }
}

}  // namespace
