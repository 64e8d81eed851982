#include "game-assets/ui_document/source/rail_camera_element_readers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-data/stable_id/blake3.hpp"

namespace kelvane_game_assets::ui_document::source {
namespace {

using parsed_source_fixture::child_element_pointers;
using parsed_source_fixture::parse;
using Elements = std::vector<const OrderedSourceElement*>;

TEST(RailCameraElementReaders, SharedValueReaders) {
    const std::pair<std::string_view, std::array<float, 3>> vectors[] = {
        {"1 2 3", {1, 2, 3}},
        {"\t1f  2F\n3ff ", {1, 2, 3}},
    };
    for (const auto& [text, vector] : vectors)
        EXPECT_EQ(parse_ui_vector3(text), (tl::expected<std::array<float, 3>, RailCameraError>(vector))) << text;
    const std::pair<std::string_view, std::string_view> bad[] = {
        {"1 2", "expected three vector components"},
        {"1 2 3 4", "expected three vector components"},
        {"", "expected three vector components"},
        {"1,2,3", "invalid finite floating-point value"},
        {"1 2 1e39", "invalid finite floating-point value"},
        {"1 2 nan", "invalid finite floating-point value"},
        {"1 2 x", "invalid finite floating-point value"},
    };
    for (const auto& [text, message] : bad)
        EXPECT_EQ(parse_ui_vector3(text), tl::unexpected(RailCameraError{std::string(message)})) << text;
}

TEST(RailCameraElementReaders, PathPointsTurnTranslationsToYUp) {
    const auto document = parse(
        "<camera><path><p translate='1 2 3' rotate='0 90 0'/>text<!-- c --></path>"
        "<path><p translate='4 5 6f' rotate='1 2 3'/></path></camera>");
    const Elements parents = child_element_pointers(document.root);
    std::optional<RailCameraError> failure;
    RailCameraChildWalk walk{parents, &failure};
    std::vector<RailCameraPathPoint> points;
    while (auto point = next_rail_camera_path_point(walk))
        points.push_back(*point);
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(points, (std::vector<RailCameraPathPoint>{{{1, 3, -2}, {0, 90, 0}}, {{4, 6, -5}, {1, 2, 3}}}));
}

TEST(RailCameraElementReaders, AmbientKeys) {
    const auto document = parse("<a><k t='0.5' ambient='1 0.5 0' shadow='0.25'/><k t='1' ambient='0 0 0'/></a>");
    const Elements elements = child_element_pointers(document.root);
    std::optional<RailCameraError> failure;
    RailCameraElementWalk walk{elements, &failure};
    const auto first = next_rail_camera_ambient_key(walk);
    EXPECT_EQ(first, (RailCameraAmbientKey{0.5F, {1, 0.5F, 0}, 0.25F}));
    EXPECT_FALSE(next_rail_camera_ambient_key(walk).has_value());
    EXPECT_EQ(failure, RailCameraError{"<k> requires shadow"});
    EXPECT_FALSE(next_rail_camera_ambient_key(walk).has_value());
}

TEST(RailCameraElementReaders, LightKeysTakeTheirTimeFromThemselvesOrTheTimeElements) {
    const auto document = parse(
        "<c><lights><sun><noon t='2' diffuse='1 1 1' specular='0 0 0' direction='1 2 3' intensity='3'/>"
        "<Dusk diffuse='1 0 0' specular='0 1 0' direction='0 0 1' intensity='0.5f'/></sun></lights>"
        "<times><other t='9'/><DUSK t='4'/><dusk t='5'/></times></c>");
    const OrderedSourceElement& lights = *child_element_pointers(document.root)[0];
    const Elements light_elements = child_element_pointers(lights);
    const Elements times = child_element_pointers(*child_element_pointers(document.root)[1]);
    std::optional<RailCameraError> failure;
    RailCameraLightKeyWalk walk{{light_elements, &failure}, times};
    std::vector<RailCameraLightKey> keys;
    while (auto key = next_rail_camera_light_key(walk))
        keys.push_back(*key);
    EXPECT_FALSE(failure.has_value());
    ASSERT_EQ(keys.size(), 2U);
    const auto hash = kelvane_game_data::stable_id::blake3_hash("sun");
    EXPECT_TRUE(std::equal(keys[0].light_key.begin(), keys[0].light_key.end(), hash.begin()));
    EXPECT_EQ(keys[0].light_key, keys[1].light_key);
    EXPECT_EQ(keys[0].time, 2.0F);
    EXPECT_EQ(keys[0].direction, (std::array<float, 3>{1, 3, -2}));
    EXPECT_EQ(keys[0].intensity, 3.0F);
    EXPECT_EQ(keys[1].time, 4.0F);
    EXPECT_EQ(keys[1].diffuse, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(keys[1].specular, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(keys[1].direction, (std::array<float, 3>{0, 1, -0.0F}));
    EXPECT_EQ(keys[1].intensity, 0.5F);
}

TEST(RailCameraElementReaders, LightKeyFailures) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<late diffuse='1 1 1' specular='0 0 0' direction='0 0 1' intensity='1'/>", "<late> has no rail-camera time"},
        {"<k t='x' diffuse='1 1 1' specular='0 0 0' direction='0 0 1' intensity='1'/>",
         "invalid finite floating-point value"},
        {"<bad diffuse='1 1 1' specular='0 0 0' direction='0 0 1' intensity='1'/>",
         "invalid finite floating-point value"},
        {"<k t='1' diffuse='1 1' specular='0 0 0' direction='0 0 1' intensity='1'/>",
         "expected three vector components"},
        {"<k t='1' diffuse='1 1 1' direction='0 0 1' intensity='1'/>", "<k> requires specular"},
        {"<k t='1' diffuse='1 1 1' specular='0 0 0' direction='0 0 1' intensity='inf'/>", "invalid intensity"},
    };
    for (const auto& [key, message] : cases) {
        const auto document = parse("<c><l>" + std::string(key) + "</l><t><bad t='?'/></t></c>");
        const auto roots = child_element_pointers(document.root);
        const Elements lights{roots[0]};
        const Elements times = child_element_pointers(*roots[1]);
        std::optional<RailCameraError> failure = RailCameraError{"earlier"};
        RailCameraLightKeyWalk walk{{lights, &failure}, times};
        EXPECT_FALSE(next_rail_camera_light_key(walk).has_value()) << key;
        EXPECT_EQ(failure, RailCameraError{std::string(message)}) << key;
    }
}

TEST(RailCameraElementReaders, Commands) {
    const auto document = parse(
        "<c><keys><down msg='FA_SET_COMMAND_STATE' string='RollLeft' code='+37'/>"
        "<up msg='FA_CLEAR_COMMAND_STATE' string='fast' code='65535'/>"
        "<down msg='FA_OTHER' string='nonsense' code='-1'/><down msg='fa_set_command_state'/></keys></c>");
    const Elements parents = child_element_pointers(document.root);
    const auto commands = collect_rail_camera_commands(parents);
    ASSERT_TRUE(commands.has_value()) << commands.error().message;
    EXPECT_EQ(*commands, (std::vector<RailCameraCommand>{
                             {37, RailCameraCommandKind::RollLeft, true, RailCameraCommandState::Set},
                             {65535, RailCameraCommandKind::Fast, false, RailCameraCommandState::Clear},
                             {0, RailCameraCommandKind::Left, false, RailCameraCommandState::Other},
                             {0, RailCameraCommandKind::Left, false, RailCameraCommandState::Other},
                         }));
}

TEST(RailCameraElementReaders, CommandFailures) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<down string='left' code='1'/>", "<down> requires msg"},
        {"<down msg='FA_SET_COMMAND_STATE' code='1'/>", "<down> requires string"},
        {"<down msg='FA_SET_COMMAND_STATE' string='Jump' code='1'/>", "unsupported rail-camera command jump"},
        {"<down msg='FA_SET_COMMAND_STATE' string='left'/>", "<down> requires code"},
        {"<down msg='FA_SET_COMMAND_STATE' string='left' code='-1'/>", "invalid rail-camera key code"},
        {"<down msg='FA_SET_COMMAND_STATE' string='left' code='65536'/>", "invalid rail-camera key code"},
        {"<down msg='FA_SET_COMMAND_STATE' string='left' code=''/>", "invalid rail-camera key code"},
        {"<down msg='FA_SET_COMMAND_STATE' string='left' code='+'/>", "invalid rail-camera key code"},
        {"<down msg='FA_SET_COMMAND_STATE' string='left' code='1 '/>", "invalid rail-camera key code"},
    };
    for (const auto& [element, message] : cases) {
        const auto document = parse("<c><k><up msg='FA_SET_COMMAND_STATE' string='up' code='1'/>" +
                                    std::string(element) + "<up msg='x'/></k></c>");
        const Elements parents = child_element_pointers(document.root);
        std::optional<RailCameraError> failure;
        RailCameraChildWalk walk{parents, &failure};
        EXPECT_TRUE(next_rail_camera_command(walk).has_value()) << element;
        EXPECT_FALSE(next_rail_camera_command(walk).has_value()) << element;
        EXPECT_FALSE(next_rail_camera_command(walk).has_value()) << element;
        EXPECT_EQ(failure, RailCameraError{std::string(message)}) << element;
        EXPECT_EQ(collect_rail_camera_commands(parents), tl::unexpected(*failure)) << element;
    }
}

}  // namespace
}  // namespace kelvane_game_assets::ui_document::source
