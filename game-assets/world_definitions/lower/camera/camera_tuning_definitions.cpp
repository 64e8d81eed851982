#include "game-assets/world_definitions/lower/camera/camera_tuning_definitions.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/camera/classic_camera_entities.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using Names = std::span<const std::string_view>;

// Reads typed fields one after another and keeps the first failure; later reads are skipped.
class TypedFields {
public:
    explicit TypedFields(const SourceDefinition& definition) : definition_(definition) {}

    float required(Names candidates) { return keep(read_required_typed_field_f32(definition_, candidates)); }
    float optional(Names candidates, float default_value) {
        return keep(read_typed_field_f32_or(definition_, candidates, default_value));
    }
    std::uint16_t required_u16(Names candidates) {
        return keep(read_required_typed_field_u16(definition_, candidates));
    }
    bool flag(Names candidates, bool default_value) {
        return keep(read_typed_field_bool(definition_, candidates, default_value));
    }
    bool required_flag(std::string_view name) { return keep(read_required_typed_field_bool(definition_, name)); }
    bool failed() const { return error_.has_value(); }
    tl::unexpected<WorldDefinitionLoweringError> error() const { return tl::unexpected(*error_); }

private:
    template <class T>
    T keep(tl::expected<T, WorldDefinitionLoweringError> value) {
        if (error_)
            return T{};
        if (!value) {
            error_ = std::move(value.error());
            return T{};
        }
        return *value;
    }

    const SourceDefinition& definition_;
    std::optional<WorldDefinitionLoweringError> error_;
};

template <std::size_t N>
Names names(const std::array<std::string_view, N>& candidates) {
    return Names(candidates);
}

tl::expected<CameraTuningDefinition, WorldDefinitionLoweringError> lower_authored_camera_tuning(
    const SourceDefinition& definition) {
    CameraTuningDefinition camera;
    camera.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    const auto projection = find_inherited_source_property(definition, "projection");
    if (!projection)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "missing required typed field projection"));
    const std::string projection_word = normalize_source_key(*projection);
    if (projection_word == "perspective")
        camera.projection = CameraProjection::Perspective;
    else if (projection_word == "orthographic")
        camera.projection = CameraProjection::Orthographic;
    else
        return tl::unexpected(new_source_element_error_from_string(
            definition.document(), definition.element(), fmt::format("unknown camera projection {}", projection_word)));
    const bool orthographic = camera.projection == CameraProjection::Orthographic;

    static constexpr std::array<std::string_view, 2> kFov = {"fovYRadians", "fov"};
    static constexpr std::array<std::string_view, 2> kAspect = {"fixedAspectRatio", "aspectRatio"};
    static constexpr std::array<std::string_view, 1> kVerticalView = {"verticalViewPerZoom"};
    static constexpr std::array<std::string_view, 2> kNear = {"nearM", "near"};
    static constexpr std::array<std::string_view, 2> kFar = {"farM", "far"};
    static constexpr std::array<std::string_view, 1> kOffsetX = {"offsetX"};
    static constexpr std::array<std::string_view, 1> kOffsetY = {"offsetY"};
    static constexpr std::array<std::string_view, 1> kOffsetZ = {"offsetZ"};
    static constexpr std::array<std::string_view, 2> kMinimumPitch = {"minimumPitchRadians", "minPitch"};
    static constexpr std::array<std::string_view, 2> kMaximumPitch = {"maximumPitchRadians", "maxPitch"};
    static constexpr std::array<std::string_view, 2> kMinimumYaw = {"minimumYawRadians", "minYaw"};
    static constexpr std::array<std::string_view, 2> kMaximumYaw = {"maximumYawRadians", "maxYaw"};
    static constexpr std::array<std::string_view, 2> kMinimumZoom = {"minimumZoomM", "minZoom"};
    static constexpr std::array<std::string_view, 2> kMaximumZoom = {"maximumZoomM", "maxZoom"};
    static constexpr std::array<std::string_view, 1> kCollisionRadius = {"collisionRadiusCm"};
    static constexpr std::array<std::string_view, 3> kInitialPitch = {"initialPitchRadians", "pitchRotate", "pitch"};
    static constexpr std::array<std::string_view, 3> kInitialZoom = {"initialZoomM", "currZoom", "initialZoom"};
    static constexpr std::array<std::string_view, 2> kLookAt = {"lookAtDistanceM", "lookAtDist"};
    static constexpr std::array<std::string_view, 2> kParenting = {"parentingOffsetM", "parentingOffset"};
    static constexpr std::array<std::string_view, 2> kPanSpeed = {"panSpeedMps", "moveSpeed"};
    static constexpr std::array<std::string_view, 2> kTurnSpeed = {"turnSpeedRps", "turnSpeed"};
    static constexpr std::array<std::string_view, 2> kZoomSpeed = {"zoomSpeedMps", "zoomSpeed"};
    static constexpr std::array<std::string_view, 2> kPanStart = {"panStartRate", "startAccel"};
    static constexpr std::array<std::string_view, 2> kPanStop = {"panStopRate", "stopAccel"};
    static constexpr std::array<std::string_view, 2> kGroundBuffer = {"groundBufferM", "groundBufferZone"};
    static constexpr std::array<std::string_view, 2> kSoftFitDistance = {"softFitDistanceM", "softFitDistance"};
    static constexpr std::array<std::string_view, 2> kSoftFitSpeed = {"softFitSpeedMps", "softFitSpeed"};
    static constexpr std::array<std::string_view, 1> kNoTilt = {"noTiltOnFit"};

    TypedFields fields(definition);
    camera.fov_y_radians = fields.required(names(kFov));
    camera.aspect_ratio = orthographic ? 0.0F : fields.optional(names(kAspect), 1.3333334F);
    camera.vertical_view_per_zoom = orthographic ? fields.optional(names(kVerticalView), 1.0F) : 0.0F;
    camera.near_m = fields.required(names(kNear));
    const float far = fields.required(names(kFar));
    camera.far_m = {far, far, far};
    const float offset_x = fields.required(names(kOffsetX));
    const float offset_y = fields.required(names(kOffsetY));
    const float offset_z = fields.required(names(kOffsetZ));
    // Authored z-up; stored y-up.
    camera.offset_m = {offset_x, offset_z, -offset_y};
    camera.minimum_pitch_radians = fields.required(names(kMinimumPitch));
    camera.maximum_pitch_radians = fields.required(names(kMaximumPitch));
    camera.minimum_yaw_radians = fields.required(names(kMinimumYaw));
    camera.maximum_yaw_radians = fields.required(names(kMaximumYaw));
    camera.minimum_zoom_m = fields.required(names(kMinimumZoom));
    const float maximum_zoom = fields.required(names(kMaximumZoom));
    camera.maximum_zoom_m = {maximum_zoom, maximum_zoom, maximum_zoom};
    camera.collision_radius_cm = fields.required_u16(names(kCollisionRadius));
    camera.initial_pitch_radians = fields.required(names(kInitialPitch));
    camera.initial_zoom_m = fields.required(names(kInitialZoom));
    camera.look_at_distance_m = fields.optional(names(kLookAt), 0.0F);
    camera.parenting_offset_m = fields.optional(names(kParenting), 0.0F);
    camera.pan_speed_mps = fields.required(names(kPanSpeed));
    camera.turn_speed_rps = fields.required(names(kTurnSpeed));
    camera.zoom_speed_mps = fields.required(names(kZoomSpeed));
    camera.pan_start_rate = fields.required(names(kPanStart));
    camera.pan_stop_rate = fields.required(names(kPanStop));
    camera.ground_buffer_m = fields.required(names(kGroundBuffer));
    camera.soft_fit_distance_m = fields.optional(names(kSoftFitDistance), 0.0F);
    camera.soft_fit_speed_mps = fields.optional(names(kSoftFitSpeed), 0.0F);
    camera.no_tilt_on_fit = fields.flag(names(kNoTilt), true);
    camera.edge_scroll = fields.required_flag("edgeScroll");
    if (fields.failed())
        return fields.error();
    camera.sub_zero_zoom_multiplier = 1.0F;
    return camera;
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_camera_tuning_definition(const SourceDefinition& definition,
                                                                                LoweredDefinitionFragment& fragment) {
    tl::expected<CameraTuningDefinition, WorldDefinitionLoweringError> camera;
    if (normalize_source_key(source_definition_type_name(definition)) != "tqphysobj")
        camera = lower_authored_camera_tuning(definition);
    else if (find_inherited_source_element(definition, "TQOverheadCameraComponent"))
        camera = lower_overhead_camera_entity(definition);
    else
        camera = lower_first_person_camera_entity(definition);
    if (!camera)
        return tl::unexpected(std::move(camera.error()));
    fragment.cameras.push_back(*camera);
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
