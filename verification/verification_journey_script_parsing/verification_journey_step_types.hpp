// The journey step model: what one line of a journey script becomes. Every sum type is a struct holding a variant
// whose alternatives are declared in the order the step executor dispatches on; all texts are owned copies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kelvane_verification::verification_journey_script_parsing {

// The 128-bit catalogue key of a definition: the first 16 bytes of the BLAKE3 hash of its normalised key text.
struct CatalogueKey {
    std::array<std::uint8_t, 16> bytes{};

    bool operator==(const CatalogueKey&) const = default;
};

// Where a journey begins (`start PLACE`) or which map `restore` returns to.
enum class VerificationStartPlace : std::uint8_t { Boot, MainMenu, FreeformMap, ChallengeMap };

// The application phases a `phase` step waits for, with the variant names of the game's `GamePhase`.
enum class JourneyGamePhase : std::uint8_t { Boot, MainMenu, MapSelection, Loading, InGame };

// The keys that `key` and `hold` can press, with the variant names of the engine's key codes.
enum class JourneyKeyCode : std::uint8_t {
    KeyA,
    KeyD,
    KeyE,
    KeyG,
    KeyP,
    KeyQ,
    KeyS,
    KeyW,
    KeyY,
    KeyZ,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    F1,
    F5,
    F6,
    F8,
    Tab,
    End,
    Home,
    Space,
    Enter,
    Equal,
    Minus,
    Escape,
    Delete,
    PageUp,
    PageDown,
    Backspace,
    ControlLeft,
};

// The gamepad buttons that `gamepad-button` can press, with the variant names of the engine's gamepad buttons.
enum class JourneyGamepadButton : std::uint8_t { South, East };

// Written `==`, `!=`, `>`, `>=`, `<`, `<=`.
enum class VerificationComparison : std::uint8_t { Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual };

// The right-hand side of a fact expectation.
struct VerificationFactValue {
    struct Number {
        double value = 0.0;
        bool operator==(const Number&) const = default;
    };
    // The value that snapshot `snapshot` holds for `fact`, plus `offset`.
    struct Snapshot {
        std::string snapshot;
        std::string fact;
        double offset = 0.0;
        bool operator==(const Snapshot&) const = default;
    };

    std::variant<Number, Snapshot> value;
    bool operator==(const VerificationFactValue&) const = default;
};

struct VerificationFactExpectation {
    std::string fact;
    VerificationFactValue expected;
    VerificationComparison comparison = VerificationComparison::Equal;
    bool operator==(const VerificationFactExpectation&) const = default;
};

// A condition that a wait or an `Expect` step tests.
struct VerificationExpectation {
    using Fact = VerificationFactExpectation;
    struct ListRowCount {
        std::string list_name;
        VerificationComparison comparison = VerificationComparison::Equal;
        double expected = 0.0;
        bool operator==(const ListRowCount&) const = default;
    };
    struct NodeText {
        std::string node_name;
        std::string expected;
        bool operator==(const NodeText&) const = default;
    };
    struct WorldZooName {
        std::string expected;
        bool operator==(const WorldZooName&) const = default;
    };
    struct NodeVisibility {
        std::string node_name;
        bool visible = true;
        bool operator==(const NodeVisibility&) const = default;
    };
    struct CampaignWorld {
        std::string scenario;
        std::string map;
        bool operator==(const CampaignWorld&) const = default;
    };

    std::variant<Fact, ListRowCount, NodeText, WorldZooName, NodeVisibility, CampaignWorld> value;
    bool operator==(const VerificationExpectation&) const = default;
};

// Where a pointer step acts.
struct VerificationStepTarget {
    // Pixels of the 1600 x 900 target a journey renders into: 0 <= x < 1600, 0 <= y < 900.
    struct Position {
        float x = 0.0f;
        float y = 0.0f;
        bool operator==(const Position&) const = default;
    };
    // `index` picks one of several nodes that bear the name.
    struct NamedNode {
        std::string node_name;
        std::uint64_t index = 0;
        bool operator==(const NamedNode&) const = default;
    };
    struct ListRow {
        std::string list_name;
        std::uint16_t index = 0;
        bool operator==(const ListRow&) const = default;
    };
    // `definition_key` as written; `definition` is its catalogue key.
    struct CatalogueEntry {
        std::string definition_key;
        CatalogueKey definition;
        std::optional<std::string> list_name;
        bool operator==(const CatalogueEntry&) const = default;
    };

    std::variant<Position, NamedNode, ListRow, CatalogueEntry> value;
    bool operator==(const VerificationStepTarget&) const = default;
};

struct VerificationJourneyStep {
    struct WaitForPhase {
        JourneyGamePhase phase = JourneyGamePhase::Boot;
        bool operator==(const WaitForPhase&) const = default;
    };
    struct WaitFrames {
        std::uint32_t frames = 0;
        bool operator==(const WaitFrames&) const = default;
    };
    struct WaitUntil {
        VerificationExpectation condition;
        std::uint32_t frame_limit = 0;
        bool operator==(const WaitUntil&) const = default;
    };
    // Waits until `fact` has kept one value (and, when given, the value `settled_value`) for `steady_frames`.
    struct WaitUntilSteady {
        std::string fact;
        std::optional<double> settled_value;
        std::uint32_t steady_frames = 0;
        std::uint32_t frame_limit = 0;
        bool operator==(const WaitUntilSteady&) const = default;
    };
    struct MovePointer {
        VerificationStepTarget target;
        bool operator==(const MovePointer&) const = default;
    };
    struct Click {
        VerificationStepTarget target;
        bool operator==(const Click&) const = default;
    };
    struct Drag {
        VerificationStepTarget from;
        VerificationStepTarget::Position to;
        bool operator==(const Drag&) const = default;
    };
    struct Key {
        JourneyKeyCode key_code = JourneyKeyCode::KeyA;
        bool control = false;
        std::uint32_t repeat = 1;
        bool operator==(const Key&) const = default;
    };
    struct HoldKeyUntil {
        JourneyKeyCode key_code = JourneyKeyCode::KeyA;
        VerificationExpectation condition;
        std::uint32_t frame_limit = 0;
        bool operator==(const HoldKeyUntil&) const = default;
    };
    struct ConnectGamepad {
        bool operator==(const ConnectGamepad&) const = default;
    };
    struct GamepadButton {
        JourneyGamepadButton button = JourneyGamepadButton::South;
        bool operator==(const GamepadButton&) const = default;
    };
    struct DisconnectGamepad {
        bool operator==(const DisconnectGamepad&) const = default;
    };
    struct TypeText {
        std::string text;
        bool operator==(const TypeText&) const = default;
    };
    struct Wheel {
        float lines = 0.0f;
        std::uint32_t repeat = 1;
        bool operator==(const Wheel&) const = default;
    };
    struct WheelToCatalogue {
        std::string definition_key;
        CatalogueKey definition;
        std::optional<std::string> list_name;
        bool operator==(const WheelToCatalogue&) const = default;
    };
    struct Snapshot {
        std::string name;
        bool operator==(const Snapshot&) const = default;
    };
    struct Capture {
        std::string name;
        bool operator==(const Capture&) const = default;
    };
    struct MeasureFrameTime {
        std::uint32_t frames = 0;
        bool operator==(const MeasureFrameTime&) const = default;
    };
    struct Expect {
        VerificationExpectation expectation;
        bool operator==(const Expect&) const = default;
    };
    struct ReturnInGameToOptions {
        bool operator==(const ReturnInGameToOptions&) const = default;
    };
    struct ReturnInGameToKnownState {
        VerificationStartPlace place = VerificationStartPlace::FreeformMap;
        bool operator==(const ReturnInGameToKnownState&) const = default;
    };
    // Created only by the journey runner, never by a script line.
    struct ReturnToMainMenu {
        bool operator==(const ReturnToMainMenu&) const = default;
    };
    struct ScreenMatchKnownState {
        VerificationStartPlace place = VerificationStartPlace::FreeformMap;
        bool operator==(const ScreenMatchKnownState&) const = default;
    };

    std::variant<WaitForPhase, WaitFrames, WaitUntil, WaitUntilSteady, MovePointer, Click, Drag, Key, HoldKeyUntil,
                 ConnectGamepad, GamepadButton, DisconnectGamepad, TypeText, Wheel, WheelToCatalogue, Snapshot, Capture,
                 MeasureFrameTime, Expect, ReturnInGameToOptions, ReturnInGameToKnownState, ReturnToMainMenu,
                 ScreenMatchKnownState>
        value;
    bool operator==(const VerificationJourneyStep&) const = default;
};

// One parsed step with its location "SOURCE:LINE" (script file name or built-in name, 1-based line number).
struct VerificationScriptStep {
    std::string location;
    VerificationJourneyStep step;
    bool operator==(const VerificationScriptStep&) const = default;
};

}  // namespace kelvane_verification::verification_journey_script_parsing
