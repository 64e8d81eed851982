// Readers of a rail camera's elements in user-interface documents: path points, ambient-light keys, light keys and
// keyboard commands. Each is a step over elements that yields one record per element, or stores the first failure
// in the caller's slot and ends. Translations and light directions turn from the documents' Z-up axes to Y-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::ui_document::source {

using source_document::OrderedSourceElement;

// An invalid-data failure of a rail-camera element.
struct RailCameraError {
    std::string message;

    friend bool operator==(const RailCameraError&, const RailCameraError&) = default;
};

struct RailCameraPathPoint {
    std::array<float, 3> translation{};
    std::array<float, 3> rotation{};

    friend bool operator==(const RailCameraPathPoint&, const RailCameraPathPoint&) = default;
};

struct RailCameraAmbientKey {
    float time = 0.0F;
    std::array<float, 3> ambient{};
    float shadow = 0.0F;

    friend bool operator==(const RailCameraAmbientKey&, const RailCameraAmbientKey&) = default;
};

struct RailCameraLightKey {
    // The first 16 bytes of the BLAKE3 hash of the light element's name.
    std::array<std::uint8_t, 16> light_key{};
    float time = 0.0F;
    std::array<float, 3> diffuse{};
    std::array<float, 3> specular{};
    std::array<float, 3> direction{};
    float intensity = 0.0F;

    friend bool operator==(const RailCameraLightKey&, const RailCameraLightKey&) = default;
};

enum class RailCameraCommandKind : std::uint8_t {
    Left,
    Right,
    Up,
    Down,
    In,
    Out,
    RollLeft,
    RollRight,
    Record,
    Play,
    Save,
    Load,
    Clear,
    Fast,
};

enum class RailCameraCommandState : std::uint8_t { Clear, Set, Other };

struct RailCameraCommand {
    std::uint16_t key_code = 0;
    RailCameraCommandKind command = RailCameraCommandKind::Left;
    bool pressed = false;
    RailCameraCommandState state = RailCameraCommandState::Other;

    friend bool operator==(const RailCameraCommand&, const RailCameraCommand&) = default;
};

// The attribute named exactly `name`, else "<{element}> requires {name}".
tl::expected<std::string_view, RailCameraError> require_ui_attribute(const OrderedSourceElement& element,
                                                                     std::string_view name);
// Trailing 'f' and 'F' removed, a finite f32, else "invalid finite floating-point value".
tl::expected<float, RailCameraError> parse_ui_finite_f32(std::string_view text);
// Three finite floats separated by ASCII white space, else the float's failure or "expected three vector
// components".
tl::expected<std::array<float, 3>, RailCameraError> parse_ui_vector3(std::string_view text);
// The required attribute as a finite float; a malformed value fails with "invalid {name}".
tl::expected<float, RailCameraError> require_ui_f32_attribute(const OrderedSourceElement& element,
                                                              std::string_view name);

// The element children of the given elements, in document order.
struct RailCameraChildWalk {
    std::span<const OrderedSourceElement* const> parents;
    std::optional<RailCameraError>* failure_slot = nullptr;
    std::size_t parent = 0;
    std::size_t node = 0;
};

// The given elements themselves.
struct RailCameraElementWalk {
    std::span<const OrderedSourceElement* const> elements;
    std::optional<RailCameraError>* failure_slot = nullptr;
    std::size_t index = 0;
};

// The children of light elements, with the time elements that give a key without its own "t" its time.
struct RailCameraLightKeyWalk {
    RailCameraChildWalk children;
    std::span<const OrderedSourceElement* const> time_elements;
};

std::optional<RailCameraPathPoint> next_rail_camera_path_point(RailCameraChildWalk& walk);
std::optional<RailCameraAmbientKey> next_rail_camera_ambient_key(RailCameraElementWalk& walk);
std::optional<RailCameraLightKey> next_rail_camera_light_key(RailCameraLightKeyWalk& walk);
std::optional<RailCameraCommand> next_rail_camera_command(RailCameraChildWalk& walk);

// Every command of the given elements' children in order, or the first failure.
tl::expected<std::vector<RailCameraCommand>, RailCameraError> collect_rail_camera_commands(
    std::span<const OrderedSourceElement* const> parents);

}  // namespace kelvane_game_assets::ui_document::source
