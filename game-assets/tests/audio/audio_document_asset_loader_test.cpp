// Sound documents into audio assets: the section chosen by the root, the clip-path table and the failure text.
#include <gtest/gtest.h>

#include "game-assets/audio/audio_document_asset_loader.hpp"
#include "game-assets/audio/audio_document_attributes.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/tests/audio/audio_test_support.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace {

using namespace kelvane_game_assets::audio;
using audio_test::parse_document;
using kelvane_game_data::stable_id::stable_id_from_name;

class AudioDocumentLoading : public ::testing::Test {
protected:
    AudioDocumentLoading() {
        installation_.archive("a.fpk", {{"s/a.wav", ""}, {"s/b.wav", ""}});
        source_.emplace(installation_.source());
    }
    tl::expected<AudioAsset, std::string> read(std::string_view path, std::string_view xml) {
        return read_audio_document(parse_document(path, xml), *source_);
    }

    game_assets_test::TestInstallation installation_;
    std::optional<kelvane_game_assets::asset_source::InstallationAssetSource> source_;
};

TEST_F(AudioDocumentLoading, TheRootChoosesTheSection) {
    EXPECT_TRUE(read("x.xml", "<Root_Element><a/></Root_Element>")->cues.empty());
    EXPECT_EQ(read("x.xml",
                   "<Root_Element><TQ2DSndFactory name=\"c\"><snd name=\"s/a\"/></TQ2DSndFactory>"
                   "</Root_Element>")
                  ->cues.size(),
              1u);
    EXPECT_EQ(read("x.xml",
                   "<anything><g><TQ2DSndFactory name=\"c\"><snd name=\"s/a\"/></TQ2DSndFactory></g>"
                   "</anything>")
                  ->cues.size(),
              1u);
    EXPECT_TRUE(read("x.xml", "<crowd level=\"1\"/>")->crowd_section.has_value());
    EXPECT_TRUE(read("x.xml", "<TQSoundMgr/>")->sound_manager_section.has_value());
    EXPECT_TRUE(read("x.xml", "<FAAIAmbientsMgr/>")->ambient_manager_section.has_value());
    EXPECT_EQ(read("world/ambients/rain.xml", "<ambient/>")->ambient_sets.at(0).name, "rain");

    const auto allowed = read("world/ambientallowed/savanna/list.xml",
                              "<ambientsallowed><a name=\"Rain\"/><b name=\"x\"/></ambientsallowed>");
    EXPECT_EQ(allowed->allowed_ambients.at(0).name, "savanna");
    EXPECT_EQ(allowed->allowed_ambients.at(0).entries, (std::vector<StableId>{stable_id_from_name("Rain")}));
    EXPECT_EQ(read("list.xml", "<ambientallowed/>")->allowed_ambients.at(0).name, "default");

    const auto biomes = read("b.xml", "<ambientbiomes><b name=\"Jungle\" dir=\"World\\Jungle\\\"/></ambientbiomes>");
    ASSERT_EQ(biomes->ambient_biomes.size(), 1u);
    EXPECT_EQ(biomes->ambient_biomes[0].directory, "World/Jungle/");
    EXPECT_EQ(biomes->ambient_biomes[0].id, stable_id_from_name("Jungle"));

    const auto world = read("w.xml",
                            "<FAWorldSndMgr envTransInSec=\"2f\"><natural><small soundStageName=\"Pond\"/>"
                            "<medium soundStageName=\"Lake\"/></natural><tanks><medium soundStageName=\"Tank\"/>"
                            "</tanks></FAWorldSndMgr>");
    ASSERT_TRUE(world->world_sound.has_value());
    EXPECT_EQ(world->world_sound->natural.small, audio_stage_id("pond"));
    EXPECT_EQ(world->world_sound->tanks.small, std::nullopt);
    EXPECT_EQ(world->world_sound->tanks.medium, audio_stage_id("tank"));
    EXPECT_EQ(world->world_sound->environment_transition_seconds, 2.0f);
}

TEST_F(AudioDocumentLoading, FailuresNameThePathAndTheSpan) {
    const auto unsupported = read("world/sound/odd.xml", "<soundTags/>");
    ASSERT_FALSE(unsupported.has_value());
    EXPECT_EQ(unsupported.error(),
              "world/sound/odd.xml Some(OrderedSourceDocumentSpan { start: 0, end: 12 }): unsupported audio "
              "document root soundTags");
    const auto missing = read("b.xml", "<ambientbiomes><b name=\"x\"/></ambientbiomes>");
    ASSERT_FALSE(missing.has_value());
    EXPECT_NE(missing.error().find("b.xml Some(OrderedSourceDocumentSpan"), std::string::npos);
    EXPECT_NE(missing.error().find("): missing dir"), std::string::npos);
}

TEST_F(AudioDocumentLoading, TheClipTableHoldsEachClipOnce) {
    const auto asset = read("x.xml",
                            "<soundtags><TQ2DSndFactory name=\"one\"><snd name=\"s/b\"/><snd name=\"s/a\"/>"
                            "<snd name=\"ref\" soundtag=\"1\"/></TQ2DSndFactory><TQ2DSndFactory name=\"two\">"
                            "<snd name=\"S/A.wav\"/></TQ2DSndFactory></soundtags>");
    ASSERT_TRUE(asset.has_value());
    ASSERT_EQ(asset->clip_paths.size(), 2u);
    EXPECT_LT(asset->clip_paths[0].first, asset->clip_paths[1].first);
    for (const auto& [id, path] : asset->clip_paths)
        EXPECT_EQ(id, stable_id_from_name(path));
}

}  // namespace
