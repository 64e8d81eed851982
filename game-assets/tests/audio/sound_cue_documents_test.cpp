// Cues of sound documents: variants with inherited attributes and ranges, clip resolution and its warning, cue
// references and the mixing categories.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "game-assets/audio/audio_document_attributes.hpp"
#include "game-assets/audio/sound_cue_documents.hpp"
#include "game-assets/tests/asset_source/installation_test_support.hpp"
#include "game-assets/tests/audio/audio_test_support.hpp"
#include "game-data/stable_id/stable_id.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using namespace kelvane_game_assets::audio;
using audio_test::parse_document;
using game_assets_test::TestInstallation;
using kelvane_game_data::stable_id::stable_id_from_name;

constexpr const char* kClipWarning = "Audio clip is unavailable; skipping this variant";

class SoundCueDocuments : public ::testing::Test {
protected:
    SoundCueDocuments() {
        installation_.archive("sounds.fpk", {{"sounds/a.wav", ""},
                                             {"sounds/b.mp3", ""},
                                             {"sounds/b.ogg", ""},
                                             {"sounds/c.ogg", ""},
                                             {"sounds/roar.WAV", ""},
                                             {"sounds/b_tq_lop.wav", ""},
                                             {"sounds/x.flac", ""},
                                             {"world/sound/near.wav", ""}});
        installation_.loose("sounds/loose.flac", "");
        source_.emplace(installation_.source());
    }

    tl::expected<std::vector<AudioCueDefinition>, AudioDocumentError> cues(
        std::string_view content, std::string_view path = "world/sound/x.xml") {
        const auto document = parse_document(path, "<soundtags>" + std::string(content) + "</soundtags>");
        return collect_audio_cues(AudioDocumentContext{document, *source_}, document.root);
    }

    // The one variant of the only cue that `content` (a factory) yields.
    AudioCueVariant variant(std::string_view content) {
        const auto read = cues(content);
        if (!read || read->size() != 1 || read->front().variants.size() != 1)
            throw std::runtime_error("expected one cue with one variant");
        return read->front().variants.front();
    }

    TestInstallation installation_;
    std::optional<kelvane_game_assets::asset_source::InstallationAssetSource> source_;
};

TEST_F(SoundCueDocuments, ClipsResolveWithTheSoundExtensionsInOrder) {
    const std::pair<const char*, const char*> clips[] = {
        {"sounds/a", "sounds/a.wav"},
        {"sounds/b", "sounds/b.mp3"},
        {"sounds/c", "sounds/c.ogg"},
        {"Sounds\\ROAR.wav", "sounds/roar.WAV"},
        {"near", "world/sound/near.wav"},
        {"sounds/loose.flac", "sounds/loose.flac"},
        {"sounds/b_tq_loop.wav", "sounds/b_tq_lop.wav"},
    };
    for (const auto& [reference, resolved] : clips) {
        SCOPED_TRACE(reference);
        const AudioCueVariant clip =
            variant("<TQ2DSndFactory name=\"c\"><snd name=\"" + std::string(reference) + "\"/></TQ2DSndFactory>");
        EXPECT_EQ(clip.target_name, resolved);
        EXPECT_EQ(clip.target, stable_id_from_name(resolved));
        EXPECT_FALSE(clip.is_cue_reference());
    }
    kelvane_testing::logging::LogCapture capture;
    EXPECT_TRUE(cues("<TQ2DSndFactory name=\"c\"><snd name=\"sounds/x.flac\"/></TQ2DSndFactory>")->empty());
    EXPECT_EQ(capture.count(kClipWarning, "clip", "sounds/x.flac"), 1u);
}

TEST_F(SoundCueDocuments, UnresolvableVariantsAreDroppedWithOneWarningEach) {
    kelvane_testing::logging::LogCapture capture;
    const auto read = cues(
        "<TQ3DSndFactory name=\"Gone\"><snd name=\"missing1\"/><group><snd name=\"missing2\"/></group>"
        "</TQ3DSndFactory><TQ2DSndFactory name=\"Kept\"><snd name=\"missing3\"/><snd name=\"sounds/a\"/>"
        "</TQ2DSndFactory>");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().name, "Kept");
    EXPECT_EQ(capture.count(kClipWarning), 3u);
    EXPECT_EQ(capture.count(kClipWarning, "cue", "Gone"), 2u);
    EXPECT_EQ(capture.count(kClipWarning, "document", "world/sound/x.xml"), 3u);
    const auto events = capture.events();
    EXPECT_EQ(events.front().target, "kelvane_game_assets::audio::source");
}

TEST_F(SoundCueDocuments, AttributesInheritFromTheFactoryAndFormRanges) {
    const auto make = [&](std::string_view factory_attributes, std::string_view variant_attributes) {
        return variant("<TQ2DSndFactory name=\"c\" " + std::string(factory_attributes) + "><snd name=\"sounds/a\" " +
                       std::string(variant_attributes) + "/></TQ2DSndFactory>");
    };
    EXPECT_EQ(make("", "volume=\" 0.5f \"").volume, (AudioRange{0.5f, 0.5f}));
    EXPECT_EQ(make("volume=\"0.7\"", "volume=\"\"").volume, (AudioRange{0.7f, 0.7f}));
    EXPECT_EQ(make("", "volume=\"fF\"").volume, (AudioRange{1.0f, 1.0f}));
    EXPECT_EQ(make("", "minvolume=\"0.8\" maxvolume=\"0.2\"").volume, (AudioRange{0.2f, 0.8f}));
    EXPECT_EQ(make("", "maxdist=\"30\"").distance, (AudioRange{30.0f, 30.0f}));
    EXPECT_EQ(make("", "mindist=\"40\" maxdist=\"5\"").distance, (AudioRange{5.0f, 40.0f}));
    EXPECT_EQ(make("", "").distance, std::nullopt);
    EXPECT_EQ(make("delay=\"2\"", "maxdelay=\"3\"").delay, (AudioRange{2.0f, 3.0f}));

    EXPECT_TRUE(make("looping=\"true\"", "").flags & kAudioVariantLooping);
    EXPECT_FALSE(make("looping=\"true\"", "LOOPING=\"no\"").flags & kAudioVariantLooping);
    EXPECT_TRUE(make("", "streamed=\"false\" streaming=\"on\"").flags & kAudioVariantStreamed);
    EXPECT_TRUE(make("randvolume=\"1\" randpan=\"yes\"", "").flags & kAudioVariantRandomVolume);
    EXPECT_TRUE(make("randvolume=\"1\" randpan=\"yes\"", "").flags & kAudioVariantRandomPan);
    EXPECT_TRUE(make("", "alwaysKeepSoundHandle=\"true\"").flags & kAudioVariantKeepSoundHandle);
    EXPECT_TRUE(make("", "minpitch=\"0.9\"").flags & kAudioVariantPitchVaries);
    EXPECT_FALSE(make("pitch=\"2\"", "").flags & kAudioVariantPitchVaries);

    const AudioCueVariant ignored = make(
        "alwaysKeepSoundHandle=\"true\" weight=\"5\" softenGain=\"2\" mindist=\"1\" maxdist=\"2\" layer=\"fx\"", "");
    EXPECT_EQ(ignored.flags, 0);
    EXPECT_EQ(ignored.weight, 1.0f);
    EXPECT_EQ(ignored.soften_gain, 1.0f);
    EXPECT_EQ(ignored.distance, std::nullopt);
    EXPECT_EQ(ignored.layer, "fx");

    const AudioCueVariant nan_pitch = make("", "minpitch=\"nan\" maxpitch=\"1.5\"");
    EXPECT_EQ(nan_pitch.pitch, (AudioRange{1.5f, 1.5f}));
    EXPECT_TRUE(nan_pitch.flags & kAudioVariantPitchVaries);
}

// A hostile document: a factory of 6,000 attributes over 6,000 variants, about 220 KB. Searching the factory's
// attributes again for each inherited value of each variant took half a minute; reading it once takes moments.
TEST_F(SoundCueDocuments, AFactoryWithManyAttributesOverManyVariantsReadsQuickly) {
    constexpr int kCount = 6000;
    std::string content = "<TQ2DSndFactory name=\"c\"";
    for (int i = 0; i < kCount; ++i)
        content += " a" + std::to_string(i) + "=\"\"";
    content += " Volume=\"0.5\">";
    for (int i = 0; i < kCount; ++i)
        content += "<snd name=\"other\" soundtag=\"1\"/>";
    content += "</TQ2DSndFactory>";
    const auto started = std::chrono::steady_clock::now();
    const auto read = cues(content);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->at(0).variants.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(read->at(0).variants.back().volume, (AudioRange{0.5f, 0.5f}));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST_F(SoundCueDocuments, CueReferencesAreNotResolved) {
    kelvane_testing::logging::LogCapture capture;
    const AudioCueVariant ambient =
        variant("<TQAmbient3DSndFactory name=\"c\"><snd name=\" Birds \"/></TQAmbient3DSndFactory>");
    EXPECT_TRUE(ambient.is_cue_reference());
    EXPECT_EQ(ambient.target_name, " Birds ");
    EXPECT_EQ(ambient.target, audio_cue_id("birds"));
    const AudioCueVariant tagged =
        variant("<TQ2DSndFactory name=\"c\"><snd name=\"Other\" soundtag=\"TRUE\"/></TQ2DSndFactory>");
    EXPECT_EQ(tagged.flags, kAudioVariantCueReference);
    EXPECT_EQ(capture.count(kClipWarning), 0u);
}

TEST_F(SoundCueDocuments, MalformedValuesFailTheDocument) {
    const std::pair<const char*, const char*> failures[] = {
        {"<TQ2DSndFactory name=\"c\"><snd name=\"missing\" soundtag=\"maybe\"/></TQ2DSndFactory>",
         "invalid soundtag: maybe"},
        {"<TQ2DSndFactory name=\"c\"><snd name=\"sounds/a\" soundtag=\"\"/></TQ2DSndFactory>", "invalid soundtag: "},
        {"<TQ2DSndFactory name=\"c\" volume=\"loud\"><snd name=\"sounds/a\"/></TQ2DSndFactory>",
         "invalid volume: loud"},
        {"<TQ2DSndFactory name=\"c\"><snd Volume=\"1\"/></TQ2DSndFactory>", "missing name"},
        {"<TQ2DSndFactory><snd name=\"sounds/a\"/></TQ2DSndFactory>", "missing name"},
    };
    for (const auto& [content, message] : failures) {
        const auto read = cues(content);
        ASSERT_FALSE(read.has_value()) << content;
        EXPECT_EQ(read.error().message, message);
        EXPECT_TRUE(read.error().span.has_value());
    }
}

TEST_F(SoundCueDocuments, CuesAreFoundAtAnyDepthAndKeepTheirName) {
    const auto read = cues(
        "<TQ2DSndFactory name=\" Lion_Roar \"><snd name=\"sounds/a\"/></TQ2DSndFactory>"
        "<nest><TQ2DSndFactory name=\"lion_roar\"><snd name=\"sounds/c\"/></TQ2DSndFactory></nest>");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].name, " Lion_Roar ");
    EXPECT_EQ((*read)[0].id, (*read)[1].id);
    EXPECT_EQ((*read)[0].id, audio_cue_id("lion_roar"));
}

TEST(AudioCueCategory, FirstMatchingRuleDecides) {
    const std::vector<AudioCueVariant> plain(1);
    std::vector<AudioCueVariant> streamed(1);
    streamed[0].flags = kAudioVariantStreamed;
    struct Case {
        const char* path;
        const char* factory;
        const char* name;
        bool streamed;
        AudioCueCategory category;
    };
    const Case cases[] = {
        {"UI\\Sound\\menu.xml", "TQ2DSndFactory", "click", false, AudioCueCategory::Interface},
        {"ui/sound/menu.xml", "TQ2DSndFactory", "menu_music", false, AudioCueCategory::Music},
        {"ui/sound/menu.xml", "TQ2DSndFactory", "wind_loop", false, AudioCueCategory::Ambience},
        {"entities/sound/guest_male.xml", "TQ3DSndFactory", "hello", false, AudioCueCategory::Voice},
        {"world/sound/mc.xml", "TQ2DSndFactory", "x", false, AudioCueCategory::Voice},
        {"world/sound/a.xml", "TQ2DSndFactory", "Narrator_1", false, AudioCueCategory::Voice},
        {"world/sound/a.xml", "TQ3DSndFactory", "music_box", false, AudioCueCategory::Effect},
        {"world/sound/a.xml", "TQ3DSndFactory", "music_box", true, AudioCueCategory::Music},
        {"world/sound/a.xml", "TQ2DSndFactory", "main_theme", false, AudioCueCategory::Music},
        {"world/sound/a.xml", "TQAmbient2DSndFactory", "x", false, AudioCueCategory::Ambience},
        {"world/sound/a.xml", "TQ2DSndFactory", "a_birds", false, AudioCueCategory::Ambience},
        {"world/sound/a.xml", "TQ2DSndFactory", "rain", true, AudioCueCategory::Ambience},
        {"world/sound/a.xml", "TQ2DSndFactory", "thud", false, AudioCueCategory::Effect},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_audio_cue_category(c.path, c.factory, c.name, c.streamed ? streamed : plain), c.category)
            << c.path << " " << c.name;
}

TEST(AudioCueCategory, KnownMisspellings) {
    EXPECT_EQ(correct_known_clip_path_misspelling("SOUNDS/B_TQ_LOOP.WAV"), "sounds/b_tq_lop.wav");
    EXPECT_EQ(correct_known_clip_path_misspelling("sounds/b_tq_loop.wav2"), std::nullopt);
}

}  // namespace
