// Sound stages and the entries of ambient sets.
#include <gtest/gtest.h>

#include "game-assets/audio/audio_document_attributes.hpp"
#include "game-assets/audio/audio_document_sections.hpp"
#include "game-assets/audio/sound_stage_documents.hpp"
#include "game-assets/tests/audio/audio_test_support.hpp"

namespace {

using namespace kelvane_game_assets::audio;
using audio_test::parse_document;

TEST(SoundStages, StagesReadTheirFirstDataElementAndTheirSounds) {
    const auto document =
        parse_document("config/soundstages.xml",
                       "<TQSoundStageMgr>"
                       "<SoundStage name=\"Cave\" roomType=\"ignored\"><wrap><inner><data roomType=\"cave\" "
                       "roomEffectLevel=\"0.5f\" useIndoorOcclusion=\"yes\" ambientSound=\"\"/></inner></wrap>"
                       "<data roomType=\"second\"/><snd name=\"Drip\"/><snd/><x><snd name=\"echo\"/></x></SoundStage>"
                       "<SoundStage name=\"Open\"><snd name=\"wind\"/></SoundStage>"
                       "<group><SoundStage name=\"Nested\"/></group>"
                       "</TQSoundStageMgr>");
    const auto stages = collect_sound_stages(document);
    ASSERT_TRUE(stages.has_value());
    ASSERT_EQ(stages->size(), 2u);

    const AudioSoundStage& cave = (*stages)[0];
    EXPECT_EQ(cave.id, audio_stage_id("cave"));
    EXPECT_EQ(cave.room_type, "cave");
    EXPECT_EQ(cave.room_effect_level, 0.5f);
    EXPECT_EQ(cave.flags, kSoundStageUseIndoorOcclusion);
    EXPECT_EQ(cave.ambient_sound, audio_cue_id(""));
    EXPECT_EQ(cave.sounds, (std::vector<StableId>{audio_cue_id("drip"), audio_cue_id("echo")}));

    const AudioSoundStage& open = (*stages)[1];
    EXPECT_EQ(open.room_type, "");
    EXPECT_EQ(open.global_occlusion_level, 0.0f);
    EXPECT_EQ(open.ambient_sound, std::nullopt);
    EXPECT_EQ(open.flags, 0);
    EXPECT_EQ(open.sounds, (std::vector<StableId>{audio_cue_id("wind")}));
}

TEST(SoundStages, StageFailures) {
    for (const auto& [xml, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"<TQSoundStageMgr><SoundStage/></TQSoundStageMgr>", "missing name"},
             {"<TQSoundStageMgr><SoundStage name=\"a\"><data dontChangeAmbientSounds=\"2\"/></SoundStage>"
              "</TQSoundStageMgr>",
              "invalid dontChangeAmbientSounds: 2"},
             {"<TQSoundStageMgr><SoundStage name=\"a\"><data globalExclusionLevel=\"x\"/></SoundStage>"
              "</TQSoundStageMgr>",
              "invalid globalExclusionLevel: x"},
         }) {
        const auto stages = collect_sound_stages(parse_document("a.xml", xml));
        ASSERT_FALSE(stages.has_value());
        EXPECT_EQ(stages.error().message, message);
    }
}

TEST(AmbientSets, EntriesNamesAndLoopCue) {
    const auto document = parse_document(
        "World\\Ambients\\Jungle_default.xml.xml",
        "<ambient loop=\"JungleLoop\"><snd name=\"Birds\"/><snd/><layer><snd name=\"frogs\"/></layer></ambient>");
    const AudioAmbientSet set = read_ambient_set(document);
    EXPECT_EQ(set.name, "jungle");
    EXPECT_EQ(set.id, kelvane_game_data::stable_id::stable_id_from_name("jungle"));
    EXPECT_EQ(set.loop_cue, audio_cue_id("jungleloop"));
    ASSERT_EQ(set.entries.size(), 2u);
    EXPECT_EQ(set.entries[0].cue, audio_cue_id("birds"));
    EXPECT_EQ(set.entries[1].weight, 1.0f);
    EXPECT_EQ(set.entries[1].category, 3);
}

}  // namespace
