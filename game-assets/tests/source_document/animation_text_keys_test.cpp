#include "game-assets/source_document/animation_text_keys.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using namespace kelvane_game_assets::source_document;
namespace a = animation_text_actions;

std::optional<AnimationTextAction> action_of(std::string_view piece) {
    auto command = parse_animation_text_command(piece);
    if (!command)
        return std::nullopt;
    return command->action;
}

TEST(AnimationTextCommand, KeywordsGiveTheirActions) {
    struct Case {
        const char* text;
        std::optional<AnimationTextAction> action;
    };
    const Case cases[] = {
        {"en", a::Enabled{true}},
        {"DIS", a::Enabled{false}},
        {"Snd Rain_Loop looping", a::Snd{"Rain_Loop", false, true, false}},
        {"snd looping", a::Snd{"looping", false, true, false}},
        {"and roar updatepos", a::Snd{"roar", false, false, true}},
        {"snd 'big rain' terrain", a::Snd{"big rain", true, false, false}},
        {"snd 'big rain", a::Snd{"", false, false, false}},
        {"exit", a::Exit{}},
        {"runps dust userot scale=2", a::Runps{"dust", true, false, 2.0f}},
        {"splash Drop strength 0.3", a::Splash{SplashSource::Splash, "Drop", 0.3f}},
        {"runspl 0.5", a::Splash{SplashSource::Runspl, std::nullopt, 0.5f}},
        {"runsplash", a::Splash{SplashSource::Runspl, std::nullopt, std::nullopt}},
        {"runsns strength=2", a::Splash{SplashSource::Runsns, std::nullopt, 2.0f}},
        {"RUNSPR", a::Splash{SplashSource::Runspr, std::nullopt, std::nullopt}},
        {"attach object", a::AttachObject{}},
        {"attach objectx", a::Attach{"objectx"}},
        {"detach_object", a::DetachObject{}},
        {"detach object", a::DetachObject{}},
        {"spawn object", a::SpawnObject{}},
        {"create Bone Meal  here", a::Create{"Bone Meal  here"}},
        {"destroy  it", a::Destroy{"it"}},
        {"anim walk blend=0.25", a::Anim{"walk", 0.25f, false, false}},
        {"anim walk blend 0.4", a::Anim{"walk", 0.4f, false, false}},
        {"anim blend", a::Anim{"blend", std::nullopt, false, false}},
        {"anim run blend=x blend=0.5 advance_cur_t", a::Anim{"run", 0.5f, true, false}},
        {"!anim idle", a::Anim{"idle", std::nullopt, false, true}},
        {"!", a::Marker{""}},
        {"gf=12", a::Gf{12}},
        {"gf 12", a::Gf{12}},
        {"gf==12", a::Gf{12}},
        {"gf = 12", std::nullopt},
        {"gf 2147483648", std::nullopt},
        {"gf -2147483648", a::Gf{std::numeric_limits<std::int32_t>::min()}},
        {"dc_enabled ON", a::DcEnabled{true}},
        {"dc_enabled false", a::DcEnabled{false}},
        {"dc_enabled maybe", std::nullopt},
        {"dc_goto +7", a::DcGoto{7}},
        {"dc_goto +-7", std::nullopt},
        {"ai Think Hard", a::Ai{"Think Hard"}},
        {"as 1 2 3", a::As{1, 2}},
        {"as 1", std::nullopt},
        {"as 1 x", std::nullopt},
        {"whap 3", a::Whap{3, 0}},
        {"whap 3 x", a::Whap{3, 0}},
        {"whap x 3", std::nullopt},
        {"runpeff smoke attachfx", a::Runpeff{"smoke", true, false, false, std::nullopt}},
        {"runpeff spray stop nocull water=0.5", a::Runpeff{"spray", false, true, true, 0.5f}},
        {"runpeff spray WATER", a::Runpeff{"spray", false, false, false, 0.0f}},
        {"attachps glow userot scale 3", a::Attachps{"glow", true, 3.0f}},
        {"detachps glow", a::Detachps{"glow"}},
        {"KILL", a::Kill{}},
        {"kill now", a::Unlowered{"kill now"}},
        {"tap-trans Fade", a::TapTrans{"Fade"}},
        {"createoverride 'Big Box'", a::CreateOverride{"Big Box"}},
        {"start -name intro -ar a -loop", a::Start{"intro", "a", "", "", true}},
        {"start -NAME intro -LOOP", a::Start{"intro", "", "", "", false}},
        {"start intro", std::nullopt},
        {"start -name", std::nullopt},
        {"start -name x -ar -at x -front f", a::Start{"x", "-at", "x", "f", false}},
        {"footstep", a::Marker{"footstep"}},
        {"two words", a::Unlowered{"two words"}},
        {"no\u00A0break", a::Unlowered{"no\u00A0break"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(action_of(c.text), c.action) << c.text;
}

TEST(AnimationTextCommand, QualifiersAndEmptyPieces) {
    const auto left = parse_animation_text_command("{ left } anim walk blend=0.25");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->qualifier, "left");
    EXPECT_EQ(left->action, (AnimationTextAction{a::Anim{"walk", 0.25f, false, false}}));

    EXPECT_FALSE(parse_animation_text_command(""));
    EXPECT_FALSE(parse_animation_text_command("{x}"));
    EXPECT_FALSE(parse_animation_text_command("{x}   "));
    // Without a closing brace the brace is part of the command.
    const auto open = parse_animation_text_command("{x");
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->qualifier);
    EXPECT_EQ(open->action, (AnimationTextAction{a::Marker{"{x"}}));
}

TEST(AnimationTextCommand, ArgumentHelpers) {
    EXPECT_EQ(first_text_argument("  \"a, b\" c"), "a, b");
    EXPECT_EQ(first_text_argument(" 'x"), "");
    EXPECT_EQ(first_text_argument("   "), "");
    EXPECT_EQ(first_text_argument("one\vtwo three"), "one\vtwo");
    EXPECT_EQ(find_named_float_parameter("scale=x scale=2", "SCALE"), 2.0f);
    EXPECT_EQ(find_named_float_parameter("scale x scale 3", "scale"), std::nullopt);
    EXPECT_EQ(find_named_float_parameter("scales=1", "scale"), std::nullopt);
    EXPECT_EQ(option_value_after_flag("-ar a -AT b", "-at"), "b");
    EXPECT_EQ(option_value_after_flag("-ar", "-ar"), std::nullopt);
}

TEST(AnimationTextKeys, PiecesSplitAtCommasOutsideQuotes) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(split_unquoted_commas("snd 'a,b', anim walk"), (Pieces{"snd 'a,b'", "anim walk"}));
    EXPECT_EQ(split_unquoted_commas("snd it's, anim walk"), (Pieces{"snd it's, anim walk"}));
    EXPECT_EQ(split_unquoted_commas("\"a'b,\",c"), (Pieces{"\"a'b,\"", "c"}));
    EXPECT_EQ(split_unquoted_commas(""), (Pieces{""}));
    EXPECT_EQ(split_unquoted_commas("kill,"), (Pieces{"kill", ""}));

    EXPECT_EQ(animation_text_key_commands("snd 'a,b', anim walk").size(), 2u);
    EXPECT_EQ(animation_text_key_commands("kill,").size(), 1u);
    const auto one = animation_text_key_commands("snd it's, anim walk");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<a::Snd>(one[0].action));
}

TEST(AnimationTextKeys, BinaryAnimationKeysSkipStartAndEnd) {
    EXPECT_FALSE(animation_text_key_at_time(" end ", 1.0f));
    EXPECT_FALSE(animation_text_key_at_time("START", 1.0f));
    const auto key = animation_text_key_at_time("  end anim  ", 2.5f);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->text, "end anim");
    EXPECT_EQ(key->time, 2.5f);
    EXPECT_FALSE(key->frame || key->percent);
    ASSERT_EQ(key->commands.size(), 1u);
    EXPECT_EQ(key->commands[0].action, (AnimationTextAction{a::Unlowered{"end anim"}}));
}

std::vector<std::byte> bytes_of(std::string_view text) {
    std::vector<std::byte> out(text.size());
    std::memcpy(out.data(), text.data(), text.size());
    return out;
}

TEST(AnimationTextKeyDocuments, KeysAreFoundAtAnyDepthWithTheirPositions) {
    const auto keys = read_animation_text_key_document("anims\\Walk.txtkeys", bytes_of(R"(<keys>
  <key text="snd step, kill" frame=" 3 " time="0.5s" percent="50" Text="ignored"/>
  <group><KEY time="0.5S"><Key time="0.5 s"/></KEY></group>
  <key time="0.5s " frame="x"/>
  <key/>
</keys>)"));
    ASSERT_TRUE(keys) << keys.error().display();
    ASSERT_EQ(keys->size(), 5u);
    EXPECT_EQ((*keys)[0].text, "snd step, kill");
    EXPECT_EQ((*keys)[0].commands.size(), 2u);
    EXPECT_EQ((*keys)[0].frame, 3.0f);
    EXPECT_EQ((*keys)[0].time, 0.5f);
    EXPECT_EQ((*keys)[0].percent, 50.0f);
    EXPECT_EQ((*keys)[1].time, 0.5f);  // the outer KEY before the Key inside it
    EXPECT_EQ((*keys)[2].time, 0.5f);
    EXPECT_EQ((*keys)[3].time, std::nullopt);
    EXPECT_EQ((*keys)[3].frame, std::nullopt);
    EXPECT_EQ((*keys)[4], AnimationTextKey{});
}

TEST(AnimationTextKeyDocuments, BinaryKeyFilesAndParseFailures) {
    std::vector<std::byte> binary = bytes_of("....<keys><key text=\"kill\"/></keys>");
    binary[0] = std::byte{2};
    binary[1] = binary[2] = binary[3] = std::byte{0};
    const auto none = read_animation_text_key_document("a.txtkeys", binary);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    const auto root_only = read_animation_text_key_document("a.txtkeys", bytes_of("<key text=\"kill\"/>"));
    ASSERT_TRUE(root_only);
    EXPECT_TRUE(root_only->empty());

    const auto broken = read_animation_text_key_document("a.txtkeys", bytes_of("<keys><key></keys>"));
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind, SourceDocumentErrorKind::InvalidMarkup);
}

}  // namespace
