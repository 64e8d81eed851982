// Immersive mode policies from mode tool definitions and from the classic photo and first-person staff modes.
#include "game-assets/world_definitions/lower/immersive_mode_policy_lowering.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace lowering_test {
namespace {

using kelvane_game_assets::world_definitions::DefinitionId;
using kelvane_game_assets::world_definitions::ImmersiveModeKind;
using kelvane_game_assets::world_definitions::ImmersiveModePolicy;
using kelvane_game_data::stable_id::stable_id_from_source_key;

tl::expected<ImmersiveModePolicy, WorldDefinitionLoweringError> lower_mode(std::initializer_list<SourceFile> files,
                                                                           std::string_view key) {
    LoweringSourceSet set(files);
    LoweredDefinitionFragment fragment;
    if (auto lowered = lower_immersive_mode_policy(set.definition(key), fragment); !lowered)
        return tl::unexpected(lowered.error());
    EXPECT_EQ(fragment.immersive_mode_policies.size(), 1u);
    return fragment.immersive_mode_policies.at(0);
}

TEST(ImmersiveModePolicyLowering, ModeToolsSayEverythingInTheirProperties) {
    const auto policy = lower_mode({{"modes/net.xml",
                                     "<modeTool id='net' mode=' GuestView ' flags='pauseSimulation | hideHud'"
                                     " actions='moveForward, look;cancel' toolPrefab='tools/net' cursor=' '"
                                     " camera='Cameras/Net'/>"}},
                                   "net");
    ASSERT_TRUE(policy) << policy.error().display();
    EXPECT_EQ(policy->id, stable_id_from_source_key("net"));
    EXPECT_EQ(policy->kind, ImmersiveModeKind::GuestView);
    EXPECT_EQ(policy->allowed_actions, 273u);
    EXPECT_TRUE(policy->pause_simulation);
    EXPECT_TRUE(policy->hide_hud);
    EXPECT_FALSE(policy->lock_subject);
    EXPECT_FALSE(policy->return_camera_on_exit);
    EXPECT_EQ(policy->prefab, stable_id_from_source_key("tools/net"));
    EXPECT_EQ(policy->cursor, DefinitionId{});
    EXPECT_EQ(policy->camera, stable_id_from_source_key("cameras/net"));

    const auto photo_tool = lower_mode({{"modes/p.xml", "<modeTool id='p' modeKind='photo'/>"}}, "p");
    ASSERT_TRUE(photo_tool) << photo_tool.error().display();
    EXPECT_EQ(photo_tool->kind, ImmersiveModeKind::Photo);
    EXPECT_EQ(photo_tool->allowed_actions, 0u);
    EXPECT_EQ(photo_tool->zoom_speed, 0.0F);
    EXPECT_EQ(photo_tool->last_pic_wait_time, 0);
}

TEST(ImmersiveModePolicyLowering, ModeToolFailures) {
    struct Case {
        std::string attributes;
        std::string message;
        std::string path;
    };
    const Case cases[] = {
        {"mode='Guest_View'", "unknown immersive mode kind guest_view", "<world-definition-document>"},
        {"mode='walk'", "unknown immersive mode kind walk", "<world-definition-document>"},
        {"flags='hideHud'", "missing required typed field mode", "modes/t.xml"},
        {"mode='training' flags='pause-simulation'", "unknown flag pause-simulation", "<world-definition-document>"},
        {"mode='training' actions='jump'", "unknown flag jump", "<world-definition-document>"},
    };
    for (const Case& test : cases) {
        const auto policy = lower_mode({{"modes/t.xml", "<modeTool id='t' " + test.attributes + "/>"}}, "t");
        ASSERT_FALSE(policy) << test.attributes;
        EXPECT_EQ(policy.error().message, test.message);
        EXPECT_EQ(policy.error().path, test.path);
    }
}

TEST(ImmersiveModePolicyLowering, ClassicModesBorrowTheFirstPersonCamera) {
    const SourceFile first_person{"modes/firstperson.xml",
                                  "<FAFirstPersonMode name='mode_first_person' camera='Cameras/FP'/>"};
    const auto photo = lower_mode({first_person,
                                   {"modes/photo.xml",
                                    "<FAPhotoMode id='photo' lastPicWaitTime='3' zoomSpeed='0.5' mode='walk'"
                                    " camera='ignored'/>"}},
                                  "photo");
    ASSERT_TRUE(photo) << photo.error().display();
    EXPECT_EQ(*photo, (ImmersiveModePolicy{stable_id_from_source_key("photo"),
                                           {},
                                           {},
                                           stable_id_from_source_key("cameras/fp"),
                                           912,
                                           0.5F,
                                           3,
                                           ImmersiveModeKind::Photo,
                                           true,
                                           false,
                                           true,
                                           false}));
    const auto staff = lower_mode({first_person, {"modes/staff.xml", "<FASuperStaffMode id='staff'/>"}}, "staff");
    ASSERT_TRUE(staff) << staff.error().display();
    EXPECT_EQ(*staff, (ImmersiveModePolicy{stable_id_from_source_key("staff"),
                                           {},
                                           {},
                                           stable_id_from_source_key("cameras/fp"),
                                           319,
                                           0.0F,
                                           0,
                                           ImmersiveModeKind::SuperStaff,
                                           true,
                                           false,
                                           false,
                                           false}));

    const auto alone = lower_mode({{"modes/photo.xml", "<FAPhotoMode id='photo' lastPicWaitTime='3'/>"}}, "photo");
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.error().message, "first-person child mode has no FAFirstPersonMode source");
    const auto no_wait =
        lower_mode({first_person, {"modes/photo.xml", "<FAPhotoMode id='photo' zoomSpeed='1'/>"}}, "photo");
    ASSERT_FALSE(no_wait);
    EXPECT_EQ(no_wait.error().message, "missing required typed field lastPicWaitTime");
}

}  // namespace
}  // namespace lowering_test
