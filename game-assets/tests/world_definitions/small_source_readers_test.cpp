// The small shared readers: main-object binders, child name ids, water light samples and the eight-bit sound event.
#include "game-assets/world_definitions/lower/small_source_readers.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using parsed_source_fixture::child_element_pointers;
using parsed_source_fixture::parse;
using ui_document::source::AuthoredUiAction;

TEST(SmallSourceReadersTest, MainObjectBindersAndChildNameIds) {
    const auto document = parse(
        "<d>x<TQNamedBinder binderName='main_obj'/><TQNamedBinder binderName='headObj'/><TQBinder/>"
        "<TQBinder BinderName='MAINOBJ'/><Fish/><fish/></d>");
    const auto elements = child_element_pointers(document.root);
    EXPECT_EQ(select_main_object_binders(elements), (std::vector{elements[0], elements[3]}));
    EXPECT_EQ(stable_ids_of_child_element_names(document.root.children),
              (std::vector{stable_id_from_name("TQNamedBinder"), stable_id_from_name("TQNamedBinder"),
                           stable_id_from_name("TQBinder"), stable_id_from_name("TQBinder"),
                           stable_id_from_name("Fish"), stable_id_from_name("fish")}));
}

std::pair<std::vector<WaterLightSample>, std::optional<std::string>> read_samples(std::string_view xml) {
    const auto document = parse(xml);
    WaterLightSampleReader reader{document.root.children};
    std::optional<terrain::source::WaterConfigurationError> error;
    std::vector<WaterLightSample> samples;
    while (auto sample = next_water_light_sample(reader, error))
        samples.push_back(*sample);
    return {samples, error ? std::optional(error->message) : std::nullopt};
}

TEST(SmallSourceReadersTest, WaterLightSamples) {
    const auto [samples, error] = read_samples(
        "<tods> <tod t=' 6f ' ambient='0.1 0.2f 0.3' shadow='0.5'/>note<tod t='12' ambient='1,1,1' "
        "shadow='1FF'/></tods>");
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(samples, (std::vector<WaterLightSample>{{6.0F, {0.1F, 0.2F, 0.3F}, 0.5F}, {12.0F, {1, 1, 1}, 1.0F}}));

    const std::pair<std::string_view, std::string_view> failures[] = {
        {"<tods><tod ambient='1 1 1' shadow='1'/></tods>", "tod has no t"},
        {"<tods><tod T='1' ambient='1 1 1' shadow='1'/></tods>", "tod has no t"},
        {"<tods><tod t='nan' ambient='1 1 1' shadow='1'/></tods>", "tod has invalid t"},
        {"<tods><tod t='inf' ambient='1 1 1' shadow='1'/></tods>", "tod has invalid t"},
        {"<tods><tod t='1' shadow='1'/></tods>", "water light has no ambient"},
        {"<tods><tod t='1' ambient='1 1' shadow='1'/></tods>", "water configuration vector has wrong length"},
        {"<tods><tod t='1' ambient='1 x 1' shadow='1'/></tods>", "invalid water configuration vector"},
        {"<tods><tod t='1' ambient='1 1 1' shadow='dark'/></tods>", "tod has invalid shadow"},
    };
    for (const auto& [xml, message] : failures) {
        const auto [read, failure] = read_samples(xml);
        EXPECT_TRUE(read.empty()) << xml;
        EXPECT_EQ(failure, std::optional<std::string>(message)) << xml;
    }
}

TEST(SmallSourceReadersTest, EightBitSoundOptionEvent) {
    const std::vector<AuthoredUiAction> other = {
        {"FA_EVENT", std::nullopt, {}}, {"FA_EVENT", "", {}}, {"fa_event", "use8bitsoundson", {}}};
    const std::vector<AuthoredUiAction> sound = {{"UI_SHOW", "x", {}}, {"FA_EVENT", "Use8BitSoundsOn", {}}};
    const std::vector<AuthoredUiAction> off = {{"FA_EVENT", "USE8BITSOUNDSOFF", {}}};
    const std::vector<AuthoredUiAction> near = {{"FA_EVENT", "use8bitsounds", {}}};
    using Lists = std::vector<std::span<const AuthoredUiAction>>;
    EXPECT_TRUE(has_eight_bit_sound_option_event(Lists{other, sound}));
    EXPECT_TRUE(has_eight_bit_sound_option_event(Lists{off}));
    EXPECT_FALSE(has_eight_bit_sound_option_event(Lists{other, near}));
    EXPECT_FALSE(has_eight_bit_sound_option_event(Lists{}));
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
