// Camera tuning records: the authored form with its candidate names, defaults and errors, the classic overhead
// camera with its frustum and zoom-speed curve, and the classic first-person cameras.
#include "game-assets/world_definitions/lower/camera/camera_tuning_definitions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game-assets/tests/world_definitions/environment_lowering_test_support.hpp"
#include "game-assets/world_definitions/lower/camera/classic_camera_entities.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using lowering_test::expect_lowering_error;
using lowering_test::key_id;
using lowering_test::lower_through_hub;
using lowering_test::LoweringSourceSet;

constexpr float kPi = 3.1415927F;

// An authored camera document: a complete set of fields, with some replaced (an empty value removes one).
std::string authored_camera_xml(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> fields = {
        {"projection", "perspective"},
        {"fov", "1"},
        {"near", "0.5"},
        {"far", "500"},
        {"offsetX", "1"},
        {"offsetY", "2"},
        {"offsetZ", "3"},
        {"minPitch", "-1"},
        {"maxPitch", "1"},
        {"minYaw", "-3"},
        {"maxYaw", "3"},
        {"minZoom", "2"},
        {"maxZoom", "80"},
        {"collisionRadiusCm", "40"},
        {"pitch", "0.3"},
        {"currZoom", "10"},
        {"moveSpeed", "5"},
        {"turnSpeed", "1"},
        {"zoomSpeed", "4"},
        {"startAccel", "2"},
        {"stopAccel", "-2"},
        {"groundBufferZone", "1.5"},
        {"edgeScroll", "yes"},
    };
    for (const auto& [name, value] : changes) {
        if (value.empty())
            fields.erase(name);
        else
            fields[name] = value;
    }
    std::string xml = "<Camera id=\"tour\"";
    for (const auto& [name, value] : fields)
        xml += " " + name + "=\"" + value + "\"";
    return xml + "/>";
}

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_authored(
    const std::map<std::string, std::string>& changes) {
    const LoweringSourceSet set{{"cameras/tour.xml", authored_camera_xml(changes)}};
    return lower_through_hub(set, "tour");
}

const CameraTuningDefinition& only_camera(const LoweredDefinitionFragment& fragment) {
    EXPECT_EQ(fragment.cameras.size(), 1U);
    return fragment.cameras.front();
}

TEST(AuthoredCameraTest, EveryFieldFromItsCandidates) {
    const auto lowered = lower_authored({{"lookAtDist", "7"}, {"parentingOffsetM", "0.5"}, {"softFitSpeed", "3"}});
    ASSERT_TRUE(lowered) << lowered.error().display();
    CameraTuningDefinition expected;
    expected.id = key_id("tour");
    expected.projection = CameraProjection::Perspective;
    expected.fov_y_radians = 1;
    expected.aspect_ratio = 1.3333334F;
    expected.near_m = 0.5F;
    expected.far_m = {500, 500, 500};
    expected.offset_m = {1, 3, -2};
    expected.minimum_pitch_radians = -1;
    expected.maximum_pitch_radians = 1;
    expected.minimum_yaw_radians = -3;
    expected.maximum_yaw_radians = 3;
    expected.minimum_zoom_m = 2;
    expected.maximum_zoom_m = {80, 80, 80};
    expected.initial_pitch_radians = 0.3F;
    expected.initial_zoom_m = 10;
    expected.look_at_distance_m = 7;
    expected.parenting_offset_m = 0.5F;
    expected.pan_speed_mps = 5;
    expected.turn_speed_rps = 1;
    expected.zoom_speed_mps = 4;
    expected.pan_start_rate = 2;
    expected.pan_stop_rate = -2;
    expected.ground_buffer_m = 1.5F;
    expected.soft_fit_speed_mps = 3;
    expected.sub_zero_zoom_multiplier = 1;
    expected.collision_radius_cm = 40;
    expected.no_tilt_on_fit = true;
    expected.edge_scroll = true;
    EXPECT_EQ(only_camera(*lowered), expected);
}

TEST(AuthoredCameraTest, ProjectionDecidesAspectAndVerticalView) {
    struct Case {
        std::map<std::string, std::string> changes;
        CameraProjection projection;
        float aspect_ratio;
        float vertical_view_per_zoom;
    };
    const Case cases[] = {
        {{{"projection", " Orthographic "}}, CameraProjection::Orthographic, 0.0F, 1.0F},
        {{{"projection", "orthographic"}, {"verticalViewPerZoom", "2"}, {"aspectRatio", "9"}},
         CameraProjection::Orthographic,
         0.0F,
         2.0F},
        {{{"aspectRatio", "2"}, {"verticalViewPerZoom", "9"}}, CameraProjection::Perspective, 2.0F, 0.0F},
        {{{"fixedAspectRatio", "1.5"}, {"aspectRatio", "2"}}, CameraProjection::Perspective, 1.5F, 0.0F},
    };
    for (const Case& c : cases) {
        const auto lowered = lower_authored(c.changes);
        ASSERT_TRUE(lowered) << lowered.error().display();
        const CameraTuningDefinition& camera = only_camera(*lowered);
        EXPECT_EQ(camera.projection, c.projection);
        EXPECT_EQ(camera.aspect_ratio, c.aspect_ratio);
        EXPECT_EQ(camera.vertical_view_per_zoom, c.vertical_view_per_zoom);
    }
}

TEST(AuthoredCameraTest, EarlierCandidatesAndFlagDefaults) {
    const auto both = lower_authored({{"nearM", "0.25"}, {"noTiltOnFit", "no"}});
    ASSERT_TRUE(both);
    EXPECT_EQ(only_camera(*both).near_m, 0.25F);
    EXPECT_FALSE(only_camera(*both).no_tilt_on_fit);
    const auto scroll_off = lower_authored({{"edgeScroll", " FALSE "}});
    ASSERT_TRUE(scroll_off);
    EXPECT_FALSE(only_camera(*scroll_off).edge_scroll);
}

TEST(AuthoredCameraTest, MissingAndInvalidFieldsFail) {
    const std::pair<std::map<std::string, std::string>, std::string_view> cases[] = {
        {{{"projection", "fisheye"}}, "unknown camera projection fisheye"},
        // Projection is read first: its absence wins over any other missing field.
        {{{"projection", ""}, {"fov", ""}}, "missing required typed field projection"},
        {{{"fov", ""}}, "missing required typed field fovYRadians"},
        {{{"far", "far"}}, "invalid farM: far"},
        {{{"offsetY", ""}}, "missing required typed field offsetY"},
        {{{"collisionRadiusCm", "70000"}}, "invalid collisionRadiusCm: 70000"},
        {{{"noTiltOnFit", "maybe"}}, "invalid boolean maybe"},
        {{{"edgeScroll", ""}}, "missing required typed field edgeScroll"},
        {{{"edgeScroll", " Maybe "}}, "invalid boolean maybe"},
    };
    for (const auto& [changes, message] : cases)
        expect_lowering_error(lower_authored(changes), "cameras/tour.xml", message, message);
}

TEST(AuthoredCameraTest, FieldsMayComeFromTheBaseDocument) {
    std::string base = authored_camera_xml({});
    base.replace(base.find("id=\"tour\""), 9, "id=\"base\"");
    const LoweringSourceSet set{
        {"cameras/base.xml", base},
        {"cameras/tour.xml", R"(<Camera id="tour" extends="base" near="0.1"/>)"},
    };
    const auto lowered = lower_through_hub(set, "tour");
    ASSERT_TRUE(lowered) << lowered.error().display();
    EXPECT_EQ(only_camera(*lowered).id, key_id("tour"));
    EXPECT_EQ(only_camera(*lowered).near_m, 0.1F);
    EXPECT_EQ(only_camera(*lowered).far_m[2], 500.0F);
}

std::string overhead_xml(std::string_view camera_extra, std::string_view frustum, std::string_view curve,
                         std::string_view bounds) {
    return std::string(R"(<TQPhysObj id="overhead"><TQOverheadCameraComponent pitchRotate="0.8" lookAtHeight="1.5"
        minZoom="5" minMaxZoom="50" medMaxZoom="60" maxMaxZoom="70" currZoom="20" lookAtDist="3" parentingOffset="0.5"
        groundBufferZone="2" softFitDistance="4" softFitSpeed="6" subZeroZoomMultiplier="0.25f" )") +
           std::string(camera_extra) + ">" + std::string(frustum) +
           R"(</TQOverheadCameraComponent><TQOverheadCameraUDVComponent moveSpeed="30" turnSpeed="2" startAccel="3"
        stopAccel="4">)" +
           std::string(curve) + "</TQOverheadCameraUDVComponent>" + std::string(bounds) + "</TQPhysObj>";
}

constexpr std::string_view kFrustum = R"(<frustum near="0.5" left="-1" right="1" up="0.75" down="-0.75"/>)";

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_overhead(
    std::string_view camera_extra, std::string_view frustum = kFrustum, std::string_view curve = "",
    std::string_view bounds = R"(<TQBoundedObjectComponent boundOffset="1.234"/>)") {
    const LoweringSourceSet set{{"cameras/overhead.xml", overhead_xml(camera_extra, frustum, curve, bounds)}};
    return lower_through_hub(set, "overhead");
}

TEST(OverheadCameraTest, ComponentsFrustumAndCurveFillTheRecord) {
    const auto lowered = lower_overhead(R"(noTiltOnFit=" TRUE ")", kFrustum,
                                        R"(<zoomSpeedMod><a zoom="0" speed="1"/><b zoom="10" speed="2.5ff"/>
                                           </zoomSpeedMod>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    CameraTuningDefinition expected;
    expected.id = key_id("overhead");
    expected.fov_y_radians = 2.0F * std::atan(0.75F);
    expected.aspect_ratio = 2.0F / 1.5F;
    expected.near_m = 0.5F;
    expected.far_m = {800, 800, 800};
    expected.offset_m = {0, 1.5F, 0};
    expected.minimum_pitch_radians = 0.8F;
    expected.maximum_pitch_radians = 0.8F;
    expected.minimum_yaw_radians = -kPi;
    expected.maximum_yaw_radians = kPi;
    expected.minimum_zoom_m = 5;
    expected.maximum_zoom_m = {50, 60, 70};
    expected.initial_pitch_radians = 0.8F;
    expected.initial_zoom_m = 20;
    expected.look_at_distance_m = 3;
    expected.parenting_offset_m = 0.5F;
    expected.pan_speed_mps = 30;
    expected.turn_speed_rps = 2;
    expected.zoom_speed_mps = 30;
    expected.pan_start_rate = 3;
    expected.pan_stop_rate = 4;
    expected.ground_buffer_m = 2;
    expected.soft_fit_distance_m = 4;
    expected.soft_fit_speed_mps = 6;
    expected.sub_zero_zoom_multiplier = 0.25F;
    expected.collision_radius_cm = 123;
    expected.zoom_speed_samples[0] = {0, 1};
    expected.zoom_speed_samples[1] = {10, 2.5F};
    expected.zoom_speed_sample_count = 2;
    expected.no_tilt_on_fit = true;
    expected.edge_scroll = true;
    EXPECT_EQ(only_camera(*lowered), expected);
    EXPECT_NEAR(expected.fov_y_radians, 1.2870F, 1e-4F);
}

TEST(OverheadCameraTest, TiltWordsAndLenientCollisionRadius) {
    const std::pair<std::string_view, bool> tilts[] = {
        {R"(noTiltOnFit="True")", false},
        {R"(noTiltOnFit="true")", true},
        {R"(noTiltOnFit="1")", true},
        {R"(noTiltOnFit="yes")", false},
        {"", false},
    };
    for (const auto& [attribute, no_tilt] : tilts) {
        const auto lowered = lower_overhead(attribute);
        ASSERT_TRUE(lowered) << attribute;
        EXPECT_EQ(only_camera(*lowered).no_tilt_on_fit, no_tilt) << attribute;
    }
    const std::pair<std::string_view, std::uint16_t> radii[] = {
        {R"(<TQBoundedObjectComponent boundOffset="700"/>)", 65535},
        {R"(<TQBoundedObjectComponent boundOffset="-1"/>)", 0},
        {R"(<TQBoundedObjectComponent boundOffset="wide"/>)", 0},
        {R"(<TQBoundedObjectComponent boundOffset="0.125"/>)", 13},
        {"<TQBoundedObjectComponent/>", 0},
        {"", 0},
    };
    for (const auto& [bounds, radius] : radii) {
        const auto lowered = lower_overhead("", kFrustum, "", bounds);
        ASSERT_TRUE(lowered) << bounds;
        EXPECT_EQ(only_camera(*lowered).collision_radius_cm, radius) << bounds;
    }
}

TEST(OverheadCameraTest, TheCurveHoldsAtMostEightSamples) {
    std::string eight = "<zoomSpeedMod>";
    for (int i = 0; i < 8; ++i)
        eight += R"(<s zoom=")" + std::to_string(i) + R"(" speed="1"/>)";
    const auto full = lower_overhead("", kFrustum, eight + "</zoomSpeedMod>");
    ASSERT_TRUE(full) << full.error().display();
    EXPECT_EQ(only_camera(*full).zoom_speed_sample_count, 8);
    EXPECT_EQ(only_camera(*full).zoom_speed_samples[7].zoom_m, 7.0F);
    expect_lowering_error(lower_overhead("", kFrustum, eight + "<ninth/></zoomSpeedMod>"), "cameras/overhead.xml",
                          "overhead camera zoom-speed curve exceeds 8 samples", "nine samples");
}

TEST(OverheadCameraTest, MissingComponentsAndInvalidNumbersFail) {
    constexpr std::string_view kPath = "cameras/overhead.xml";
    const std::pair<std::string, std::string_view> cases[] = {
        {R"(<TQPhysObj id="overhead"><TQOverheadCameraComponent/></TQPhysObj>)",
         "overhead camera has no input component"},
        {R"(<TQPhysObj id="overhead"><TQOverheadCameraComponent/><TQOverheadCameraUDVComponent/></TQPhysObj>)",
         "overhead camera has no authored frustum"},
        {overhead_xml("", R"(<frustum near="0" left="-1" right="1" up="1" down="-1"/>)", "", ""),
         "overhead camera frustum is invalid"},
        {overhead_xml("", R"(<frustum near="1" left="1" right="1" up="1" down="-1"/>)", "", ""),
         "overhead camera frustum is invalid"},
        {overhead_xml("", R"(<frustum near="1" left="-3e38" right="3e38" up="1" down="-1"/>)", "", ""),
         "overhead camera frustum is invalid"},
        {overhead_xml("", R"(<frustum near="1" left="-1" right="1" up="3e38" down="-3e38"/>)", "", ""),
         "overhead camera frustum is invalid"},
        {overhead_xml("", R"(<frustum near="1" left="-1" right="1" up="1"/>)", "", ""),
         "overhead camera is missing numeric down"},
        {overhead_xml("", kFrustum, R"(<zoomSpeedMod><s zoom="1"/></zoomSpeedMod>)", ""),
         "overhead camera is missing numeric speed"},
        {overhead_xml(R"(currZoom="far")", kFrustum, "", ""), "overhead camera is missing numeric currZoom"},
    };
    for (const auto& [xml, message] : cases) {
        const LoweringSourceSet set{{kPath, xml}};
        expect_lowering_error(lower_through_hub(set, "overhead"), kPath, message, message);
    }
}

TEST(OverheadCameraTest, AComponentOnlyInTheBaseChoosesTheFormButIsNotRead) {
    const LoweringSourceSet set{
        {"cameras/base.xml", R"(<TQPhysObj id="camBase"><TQOverheadCameraComponent/></TQPhysObj>)"},
        {"cameras/cam.xml", R"(<TQPhysObj id="cam" extends="camBase"/>)"},
    };
    expect_lowering_error(lower_through_hub(set, "cam"), "cameras/cam.xml", "overhead camera has no camera component",
                          "base only");
}

tl::expected<LoweredDefinitionFragment, WorldDefinitionLoweringError> lower_first_person(std::string_view components) {
    const LoweringSourceSet set{
        {"cameras/walk.xml", "<TQPhysObj id=\"walk\">" + std::string(components) + "</TQPhysObj>"}};
    return lower_through_hub(set, "walk");
}

TEST(FirstPersonCameraTest, APlainCameraComponentGetsTheFixedDefaults) {
    const auto lowered = lower_first_person(R"(<TQCameraComponent pitchRotate="0.2"/>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    CameraTuningDefinition expected;
    expected.id = key_id("walk");
    expected.fov_y_radians = 2.0F * std::atan(0.5F * 1.1F);
    expected.aspect_ratio = 1.463F / 1.1F;
    expected.near_m = 0.2F;
    expected.far_m = {800, 800, 800};
    expected.minimum_pitch_radians = 0.2F;
    expected.maximum_pitch_radians = 0.2F;
    expected.minimum_yaw_radians = -kPi;
    expected.maximum_yaw_radians = kPi;
    expected.minimum_zoom_m = 1;
    expected.maximum_zoom_m = {1, 1, 1};
    expected.initial_pitch_radians = 0.2F;
    expected.initial_zoom_m = 1;
    expected.pan_start_rate = 1;
    expected.pan_stop_rate = -1;
    expected.sub_zero_zoom_multiplier = 1;
    expected.no_tilt_on_fit = true;
    EXPECT_EQ(only_camera(*lowered), expected);
    EXPECT_NEAR(expected.fov_y_radians, 1.0057F, 1e-4F);
    EXPECT_NEAR(expected.aspect_ratio, 1.33F, 1e-3F);
}

TEST(FirstPersonCameraTest, WalkingCameraWithInputFrustumAndGroundFit) {
    const auto lowered = lower_first_person(R"(
        <TQFPSCameraComponent minPitch="0.3" zoom="2" minMaxViewDist="100" medMaxViewDist="200" maxMaxViewDist="300">
          <frustum near="0" left="-2" right="2" up="1" down="-1"/>
        </TQFPSCameraComponent>
        <FAFPSUDVComponent minZoom="1" maxZoom="4" moveSpeed="3"/>
        <TQAboveGroundFitComponent fitRadius="0.4" landMaxAccel="9"/>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    const CameraTuningDefinition& camera = only_camera(*lowered);
    // Without "maxPitch" the maximum is raised to the minimum.
    EXPECT_EQ(camera.minimum_pitch_radians, 0.3F);
    EXPECT_EQ(camera.maximum_pitch_radians, 0.3F);
    EXPECT_EQ(camera.initial_pitch_radians, 0.0F);
    EXPECT_EQ(camera.offset_m, (std::array<float, 3>{0, 1.8F, 0}));
    EXPECT_EQ(camera.far_m, (std::array<float, 3>{100, 200, 300}));
    EXPECT_EQ(camera.near_m, 0.0F);
    EXPECT_EQ(camera.aspect_ratio, 2.0F);
    EXPECT_EQ(camera.minimum_zoom_m, 1.0F);
    EXPECT_EQ(camera.maximum_zoom_m, (std::array<float, 3>{4, 4, 4}));
    EXPECT_EQ(camera.initial_zoom_m, 2.0F);
    EXPECT_EQ(camera.zoom_speed_mps, 3.0F);
    EXPECT_EQ(camera.pan_speed_mps, 3.0F);
    EXPECT_EQ(camera.turn_speed_rps, 1.0F);
    EXPECT_EQ(camera.collision_radius_cm, 40);
    EXPECT_EQ(camera.land_max_acceleration, 9.0F);
}

TEST(FirstPersonCameraTest, ADrivingInputGivesNoZoomLimits) {
    const auto lowered =
        lower_first_person(R"(<TQCameraComponent zoom="6"/><TQUserDrivenVehicleComponent turnSpeed="0.5"/>)");
    ASSERT_TRUE(lowered) << lowered.error().display();
    const CameraTuningDefinition& camera = only_camera(*lowered);
    EXPECT_EQ(camera.minimum_zoom_m, 6.0F);
    EXPECT_EQ(camera.maximum_zoom_m[0], 6.0F);
    EXPECT_EQ(camera.zoom_speed_mps, 0.0F);
    EXPECT_EQ(camera.pan_speed_mps, 10.0F);
    EXPECT_EQ(camera.turn_speed_rps, 0.5F);
    EXPECT_EQ(camera.offset_m, (std::array<float, 3>{0, 0, 0}));
}

TEST(FirstPersonCameraTest, MissingComponentsAndInvalidNumbersFail) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(<TQCameraComponent/><FAFPSUDVComponent minZoom="1"/>)", "first-person input is missing numeric maxZoom"},
        {R"(<TQCameraComponent/><FAFPSUDVComponent minZoom="inf" maxZoom="2"/>)",
         "first-person input is missing numeric minZoom"},
        {R"(<TQCameraComponent zoom="near"/>)", "camera has invalid numeric zoom"},
        {R"(<TQFPSCameraComponent maxPitch="nan"/>)", "camera has invalid numeric maxPitch"},
        {R"(<TQCameraComponent><frustum left="1" right="1"/></TQCameraComponent>)",
         "perspective camera frustum is invalid"},
        {R"(<TQCameraComponent><frustum up="-1"/></TQCameraComponent>)", "perspective camera frustum is invalid"},
        {R"(<TQCameraComponent><frustum left="-3e38" right="3e38"/></TQCameraComponent>)",
         "perspective camera frustum is invalid"},
        {R"(<TQCameraComponent/><FAFPSCameraGroundFitComponent landMaxAccel="x"/>)",
         "camera has invalid numeric landMaxAccel"},
    };
    for (const auto& [components, message] : cases)
        expect_lowering_error(lower_first_person(components), "cameras/walk.xml", message, components);
}

TEST(FirstPersonCameraTest, AComponentOnlyInTheBaseMakesACameraButIsNotRead) {
    const LoweringSourceSet set{
        {"cameras/base.xml", R"(<TQPhysObj id="walkBase"><TQCameraComponent/></TQPhysObj>)"},
        {"cameras/walk.xml", R"(<TQPhysObj id="walk" extends="walkBase"><FAFPSUDVComponent/></TQPhysObj>)"},
    };
    expect_lowering_error(lower_through_hub(set, "walk"), "cameras/walk.xml", "camera has no perspective component",
                          "base only");
}

TEST(FirstPersonCameraTest, ClassicLengthsBecomeClampedCentimetres) {
    const std::pair<float, std::uint16_t> cases[] = {
        {1.234F, 123}, {0.125F, 13}, {-0.004F, 0}, {700.0F, 65535}, {655.35F, 65535}, {NAN, 0}, {INFINITY, 65535},
    };
    for (const auto& [metres, centimetres] : cases)
        EXPECT_EQ(classic_metres_to_clamped_centimetres(metres), centimetres) << metres;
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
