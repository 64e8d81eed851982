#include "game-assets/world_definitions/lower/camera/classic_camera_entities.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_numeric_attribute_readers.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using source_document::OrderedSourceElement;

constexpr float kPi = 3.1415927F;
constexpr std::size_t kMaximumZoomSpeedSamples = 8;

// Reads numbers one after another and keeps the first failure; later reads are skipped and give 0.
class CameraNumbers {
public:
    explicit CameraNumbers(const SourceDefinition& definition) : definition_(definition) {}

    float overhead(const OrderedSourceElement& element, std::string_view name) {
        return keep(read_required_overhead_camera_f32(definition_.document(), definition_.element(), element, name));
    }
    float optional(const OrderedSourceElement* element, std::string_view name, float default_value) {
        return keep(
            read_optional_camera_f32(definition_.document(), definition_.element(), element, name, default_value));
    }
    float first_person_input(const OrderedSourceElement& element, std::string_view name) {
        return keep(read_required_first_person_f32(definition_.document(), definition_.element(), element, name));
    }
    void fail(std::string_view message) {
        if (!error_)
            error_ = new_source_element_error(definition_.document(), definition_.element(), message);
    }
    bool failed() const { return error_.has_value(); }
    tl::unexpected<WorldDefinitionLoweringError> error() const { return tl::unexpected(*error_); }

private:
    float keep(tl::expected<float, WorldDefinitionLoweringError> value) {
        if (error_)
            return 0.0F;
        if (!value) {
            error_ = std::move(value.error());
            return 0.0F;
        }
        return *value;
    }

    const SourceDefinition& definition_;
    std::optional<WorldDefinitionLoweringError> error_;
};

const OrderedSourceElement* find_own(const SourceDefinition& definition, std::string_view name) {
    return find_source_descendant_element(definition.element(), name);
}

// A length attribute that never fails: 0 when the element or attribute is absent or no number.
std::uint16_t lenient_centimetres(const OrderedSourceElement* element, std::string_view name) {
    if (element == nullptr)
        return 0;
    const auto text = find_source_attribute_value(*element, name);
    const auto metres = text ? source_document::parse_source_f32(*text) : std::nullopt;
    return metres ? classic_metres_to_clamped_centimetres(*metres) : 0;
}

CameraTuningDefinition camera_with_frustum(const SourceDefinition& definition, float left, float right, float up,
                                           float down) {
    CameraTuningDefinition camera;
    camera.id = kelvane_game_data::stable_id::stable_id_from_source_key(definition.key);
    camera.projection = CameraProjection::Perspective;
    camera.fov_y_radians = 2.0F * std::atan(0.5F * (up - down));
    camera.aspect_ratio = (right - left) / (up - down);
    camera.minimum_yaw_radians = -kPi;
    camera.maximum_yaw_radians = kPi;
    return camera;
}

}  // namespace

std::uint16_t classic_metres_to_clamped_centimetres(float metres) {
    const double centimetres = std::round(static_cast<double>(metres) * 100.0);
    if (std::isnan(centimetres))
        return 0;
    return static_cast<std::uint16_t>(std::clamp(centimetres, 0.0, 65535.0));
}

tl::expected<CameraTuningDefinition, WorldDefinitionLoweringError> lower_overhead_camera_entity(
    const SourceDefinition& definition) {
    CameraNumbers numbers(definition);
    const OrderedSourceElement* camera_element = find_own(definition, "TQOverheadCameraComponent");
    if (!camera_element)
        numbers.fail("overhead camera has no camera component");
    const OrderedSourceElement* input = find_own(definition, "TQOverheadCameraUDVComponent");
    if (!input)
        numbers.fail("overhead camera has no input component");
    const OrderedSourceElement* frustum =
        camera_element ? find_source_descendant_element(*camera_element, "frustum") : nullptr;
    if (!frustum)
        numbers.fail("overhead camera has no authored frustum");
    if (numbers.failed())
        return numbers.error();
    const OrderedSourceElement* bounds = find_own(definition, "TQBoundedObjectComponent");

    const float near = numbers.overhead(*frustum, "near");
    const float left = numbers.overhead(*frustum, "left");
    const float right = numbers.overhead(*frustum, "right");
    const float up = numbers.overhead(*frustum, "up");
    const float down = numbers.overhead(*frustum, "down");
    if (numbers.failed())
        return numbers.error();
    // Extents whose width overflows to infinity would give an infinite aspect ratio or field of view.
    const float width = right - left;
    const float height = up - down;
    if (!(near > 0.0F && width > 0.0F && height > 0.0F && std::isfinite(width) && std::isfinite(height)))
        numbers.fail("overhead camera frustum is invalid");

    CameraTuningDefinition camera = camera_with_frustum(definition, left, right, up, down);
    camera.near_m = near;
    camera.far_m = {800.0F, 800.0F, 800.0F};
    const float pitch = numbers.overhead(*camera_element, "pitchRotate");
    const float move_speed = numbers.overhead(*input, "moveSpeed");
    if (numbers.failed())
        return numbers.error();

    if (const OrderedSourceElement* curve = find_source_descendant_element(*input, "zoomSpeedMod")) {
        for (const OrderedSourceElement& sample : curve->child_elements()) {
            if (camera.zoom_speed_sample_count == kMaximumZoomSpeedSamples) {
                numbers.fail("overhead camera zoom-speed curve exceeds 8 samples");
                return numbers.error();
            }
            ZoomSpeedSample& into = camera.zoom_speed_samples[camera.zoom_speed_sample_count++];
            into.zoom_m = numbers.overhead(sample, "zoom");
            into.speed = numbers.overhead(sample, "speed");
            if (numbers.failed())
                return numbers.error();
        }
    }

    const float look_at_height = numbers.overhead(*camera_element, "lookAtHeight");
    camera.offset_m = {0.0F, look_at_height, 0.0F};
    camera.minimum_zoom_m = numbers.overhead(*camera_element, "minZoom");
    camera.maximum_zoom_m[0] = numbers.overhead(*camera_element, "minMaxZoom");
    camera.maximum_zoom_m[1] = numbers.overhead(*camera_element, "medMaxZoom");
    camera.maximum_zoom_m[2] = numbers.overhead(*camera_element, "maxMaxZoom");
    camera.collision_radius_cm = lenient_centimetres(bounds, "boundOffset");
    camera.initial_zoom_m = numbers.overhead(*camera_element, "currZoom");
    camera.look_at_distance_m = numbers.overhead(*camera_element, "lookAtDist");
    camera.parenting_offset_m = numbers.overhead(*camera_element, "parentingOffset");
    camera.turn_speed_rps = numbers.overhead(*input, "turnSpeed");
    camera.pan_start_rate = numbers.overhead(*input, "startAccel");
    camera.pan_stop_rate = numbers.overhead(*input, "stopAccel");
    camera.ground_buffer_m = numbers.overhead(*camera_element, "groundBufferZone");
    camera.soft_fit_distance_m = numbers.overhead(*camera_element, "softFitDistance");
    camera.soft_fit_speed_mps = numbers.overhead(*camera_element, "softFitSpeed");
    const auto no_tilt = find_source_attribute_value(*camera_element, "noTiltOnFit");
    camera.no_tilt_on_fit = no_tilt && is_source_true_word(*no_tilt);
    camera.sub_zero_zoom_multiplier = numbers.overhead(*camera_element, "subZeroZoomMultiplier");
    if (numbers.failed())
        return numbers.error();

    camera.minimum_pitch_radians = pitch;
    camera.maximum_pitch_radians = pitch;
    camera.initial_pitch_radians = pitch;
    camera.pan_speed_mps = move_speed;
    camera.zoom_speed_mps = move_speed;
    camera.land_max_acceleration = 0.0F;
    camera.edge_scroll = true;
    return camera;
}

tl::expected<CameraTuningDefinition, WorldDefinitionLoweringError> lower_first_person_camera_entity(
    const SourceDefinition& definition) {
    CameraNumbers numbers(definition);
    const OrderedSourceElement* fps_camera = find_own(definition, "TQFPSCameraComponent");
    const OrderedSourceElement* camera_element = fps_camera ? fps_camera : find_own(definition, "TQCameraComponent");
    if (!camera_element) {
        numbers.fail("camera has no perspective component");
        return numbers.error();
    }
    const OrderedSourceElement* fps_input = find_own(definition, "FAFPSUDVComponent");
    const OrderedSourceElement* input = fps_input ? fps_input : find_own(definition, "TQUserDrivenVehicleComponent");
    const OrderedSourceElement* frustum = find_source_descendant_element(*camera_element, "frustum");
    const OrderedSourceElement* ground_fit = find_own(definition, "FAFPSCameraGroundFitComponent");
    if (!ground_fit)
        ground_fit = find_own(definition, "TQAboveGroundFitComponent");

    const float zoom = numbers.optional(camera_element, "zoom", 1.0F);
    float minimum_zoom = zoom;
    float maximum_zoom = zoom;
    if (fps_input) {
        minimum_zoom = numbers.first_person_input(*fps_input, "minZoom");
        maximum_zoom = numbers.first_person_input(*fps_input, "maxZoom");
    }
    const float pitch = numbers.optional(camera_element, "pitchRotate", 0.0F);
    float minimum_pitch = pitch;
    float maximum_pitch = pitch;
    float stand_height = 0.0F;
    if (fps_camera) {
        minimum_pitch = numbers.optional(fps_camera, "minPitch", 0.0F);
        maximum_pitch = std::max(numbers.optional(fps_camera, "maxPitch", -1.0F), minimum_pitch);
        stand_height = numbers.optional(fps_camera, "standHeight", 1.8F);
    }
    const std::array<float, 3> far_m = {numbers.optional(camera_element, "minMaxViewDist", 800.0F),
                                        numbers.optional(camera_element, "medMaxViewDist", 800.0F),
                                        numbers.optional(camera_element, "maxMaxViewDist", 800.0F)};
    const float left = numbers.optional(frustum, "left", -0.7315F);
    const float right = numbers.optional(frustum, "right", 0.7315F);
    const float up = numbers.optional(frustum, "up", 0.55F);
    const float down = numbers.optional(frustum, "down", -0.55F);
    if (numbers.failed())
        return numbers.error();
    if (!(right - left > 0.0F && up - down > 0.0F && std::isfinite(right - left) && std::isfinite(up - down))) {
        numbers.fail("perspective camera frustum is invalid");
        return numbers.error();
    }

    CameraTuningDefinition camera = camera_with_frustum(definition, left, right, up, down);
    camera.collision_radius_cm = lenient_centimetres(ground_fit, "fitRadius");
    camera.near_m = numbers.optional(frustum, "near", 0.2F);
    if (input) {
        camera.pan_speed_mps = numbers.optional(input, "moveSpeed", 10.0F);
        camera.turn_speed_rps = numbers.optional(input, "turnSpeed", 1.0F);
    }
    camera.land_max_acceleration = numbers.optional(ground_fit, "landMaxAccel", 0.0F);
    if (numbers.failed())
        return numbers.error();

    camera.far_m = far_m;
    camera.offset_m = {0.0F, stand_height, 0.0F};
    camera.minimum_pitch_radians = minimum_pitch;
    camera.maximum_pitch_radians = maximum_pitch;
    camera.minimum_zoom_m = minimum_zoom;
    camera.maximum_zoom_m = {maximum_zoom, maximum_zoom, maximum_zoom};
    camera.initial_pitch_radians = pitch;
    camera.initial_zoom_m = zoom;
    camera.zoom_speed_mps = maximum_zoom - minimum_zoom;
    camera.pan_start_rate = 1.0F;
    camera.pan_stop_rate = -1.0F;
    camera.sub_zero_zoom_multiplier = 1.0F;
    camera.no_tilt_on_fit = true;
    camera.edge_scroll = false;
    return camera;
}

}  // namespace kelvane_game_assets::world_definitions::lower
