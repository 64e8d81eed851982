// The audio document index: which archive entries are sound documents, last-wins indexes over the loaded
// documents, ambient sets keyed by their folder's biome, dangling cue references, and archive switches.
#include <gtest/gtest.h>

#include "game-assets/asset_source/archive_set_reload.hpp"
#include "game-assets/audio/audio_asset_index_refresh.hpp"
#include "game-assets/audio/audio_asset_plugin.hpp"
#include "game-assets/audio/audio_document_attributes.hpp"
#include "game-assets/tests/asset_source/asset_test_app.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace kelvane_game_assets::audio;
using game_assets_test::AssetTestApp;
using game_assets_test::TestInstallation;
using kelvane_game_data::stable_id::stable_id_from_name;

constexpr const char* kDanglingWarning = "Audio cue is unavailable; this variant cannot play";

std::string cue_document(std::string_view cue, std::string_view clip) {
    return "<soundtags><TQ2DSndFactory name=\"" + std::string(cue) + "\"><snd name=\"" + std::string(clip) +
           "\"/></TQ2DSndFactory></soundtags>";
}

const AudioAssets& index_of(AssetTestApp& app) {
    return app.world().resource<AudioAssets>();
}

bool refreshed(engine::World& world) {
    const auto& index = world.resource<AudioAssets>();
    return index.archive_revision.has_value() && !index.refresh_pending;
}

std::string path_of(AssetTestApp& app, const engine::Handle<AudioAsset>& handle) {
    return app.world().resource<engine::AssetServer>().get_path(handle.id().untyped())->path();
}

TEST(AudioDocumentSelection, SoundFoldersAndTheXmlExtension) {
    TestInstallation installation;
    AssetTestApp app(installation);
    engine::init_asset<AudioAsset>(app.app());
    const auto& server = app.world().resource<engine::AssetServer>();
    for (const char* selected : {"config/sound.xml", "config/soundstages/a.xml", "Entities\\Sound\\Lion.XML",
                                 "world/ambients/rain.xml", "ai/ambientsmgr.xml", "ui/sound/menu.xml"})
        EXPECT_TRUE(select_audio_document(selected, server).has_value()) << selected;
    for (const char* passed : {"world/soundtrack/a.xml", "world/sound/a.wav", "world/sound/.xml", "ai/ambientsmgr.xml2",
                               "x/ai/ambientsmgr.xml", "entities/soundx/a.xml"})
        EXPECT_FALSE(select_audio_document(passed, server).has_value()) << passed;
}

TEST(AudioAssetIndex, LaterDocumentsWinAndBiomesKeyAmbientSets) {
    TestInstallation installation;
    installation.archive("a.fpk",
                         {{"clips/a.wav", ""},
                          {"world/sound/a.xml", cue_document("Roar", "clips/a")},
                          {"world/sound/b.xml", cue_document("roar", "clips/a")},
                          {"world/sound/stages.xml", "<TQSoundStageMgr><SoundStage name=\"Cave\"/></TQSoundStageMgr>"},
                          {"world/sound/mgr.xml", "<FAWorldSndMgr/>"},
                          {"world/ambients/biomes.xml",
                           "<ambientbiomes><b name=\"Jungle\" dir=\"World\\Ambients\\Jungle//\"/>"
                           "</ambientbiomes>"},
                          {"world/ambients/jungle/day.xml", "<ambient><snd name=\"birds\"/></ambient>"},
                          {"world/ambients/jungle/night.xml", "<ambient><snd name=\"owls\"/></ambient>"},
                          {"world/ambients/rain.xml", "<ambient/>"},
                          {"world/ambients/broken.xml", "<ambientbiomes><b/></ambientbiomes>"},
                          {"world/sound/refs.xml",
                           "<soundtags><TQAmbient2DSndFactory name=\"Refs\"><snd name=\"Nowhere\"/>"
                           "<snd name=\"roar\"/></TQAmbient2DSndFactory></soundtags>"}});
    AssetTestApp app(installation);
    app.app().add_plugins(AudioAssetPlugin{});
    kelvane_testing::logging::LogCapture capture;
    ASSERT_TRUE(app.run_until(refreshed));

    const AudioAssets& index = index_of(app);
    EXPECT_EQ(index.documents.size(), 10u);
    EXPECT_EQ(path_of(app, index.cues.at(audio_cue_id("ROAR"))), "world/sound/b.xml");
    EXPECT_EQ(path_of(app, index.stages.at(audio_stage_id("cave"))), "world/sound/stages.xml");
    EXPECT_EQ(path_of(app, *index.world_sound_document), "world/sound/mgr.xml");
    EXPECT_FALSE(index.sound_manager_document.has_value());

    const auto& jungle = index.ambient_sets.at(stable_id_from_name("Jungle"));
    EXPECT_EQ(path_of(app, jungle.first), "world/ambients/jungle/night.xml");
    EXPECT_EQ(jungle.second, 0u);
    EXPECT_TRUE(index.ambient_sets.contains(stable_id_from_name("rain")));
    EXPECT_EQ(index.ambient_sets.size(), 2u);

    EXPECT_EQ(capture.count(kDanglingWarning), 1u);
    EXPECT_EQ(capture.count(kDanglingWarning, "referenced_cue", "Nowhere"), 1u);
    EXPECT_EQ(capture.count(kDanglingWarning, "cue", "Refs"), 1u);

    const auto found = find_audio_cue(index, app.world().resource<engine::Assets<AudioAsset>>(), audio_cue_id("roar"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->cue.name, "roar");
}

TEST(AudioAssetIndex, SwitchingAnArchiveRebuildsTheDocumentList) {
    TestInstallation installation;
    installation.archive("base.fpk", {{"clips/a.wav", ""}, {"world/sound/a.xml", cue_document("base", "clips/a")}})
        .archive("mod.fpk", {{"world/sound/mod.xml", cue_document("modded", "clips/a")}});
    AssetTestApp app(installation);
    app.app().add_plugins(AudioAssetPlugin{});
    ASSERT_TRUE(app.run_until(refreshed));
    EXPECT_EQ(index_of(app).documents.size(), 2u);
    EXPECT_TRUE(index_of(app).cues.contains(audio_cue_id("modded")));

    ASSERT_TRUE(kelvane_game_assets::asset_source::set_installation_archive_enabled(app.source(), 1, false));
    app.update();
    EXPECT_EQ(index_of(app).archive_revision, 1u);
    ASSERT_TRUE(app.run_until(refreshed));
    EXPECT_EQ(index_of(app).documents.size(), 1u);
    EXPECT_FALSE(index_of(app).cues.contains(audio_cue_id("modded")));
    EXPECT_TRUE(index_of(app).cues.contains(audio_cue_id("base")));
}

}  // namespace
