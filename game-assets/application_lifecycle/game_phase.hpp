// The application's one state machine: which top-level stage the game is in. It changes only through requests,
// which the engine's transition step applies once per frame; subsystems hang work on entering and leaving a phase.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "engine/app/app.hpp"

namespace kelvane_game_assets::application_lifecycle {

enum class GamePhase : std::uint8_t {
    Boot,          // start-up splash; the initial phase
    MainMenu,      // main menu
    MapSelection,  // choosing a world for the chosen session mode
    Loading,       // a world, or a saved zoo, is being loaded
    InGame,        // a loaded zoo runs
};

inline constexpr std::string_view kGamePhaseTypePath = "kelvane_game_assets::application_lifecycle::GamePhase";

// The value's name exactly as declared ("Boot", "MainMenu", ...).
std::string_view game_phase_name(GamePhase phase);

// A value as reflection sees it: its kind and, for an enumeration, the variant name.
struct ReflectedValue {
    enum class Kind : std::uint8_t { Struct, TupleStruct, Tuple, List, Array, Map, Set, Enum, Opaque };
    Kind kind = Kind::Enum;
    std::string variant_name;
};

struct GamePhaseReflectError {
    enum class Kind : std::uint8_t { MismatchedKinds, UnknownVariant };
    Kind kind;
    ReflectedValue::Kind received = ReflectedValue::Kind::Enum;
    std::string type_path;
    std::string variant_name;
    // "kind mismatch: expected enum, received struct" / "variant `X` does not exist on `<type path>`".
    std::string message() const;
};

// A phase built from a reflected value: only an enumeration whose variant name is one of the five, compared
// exactly, yields a phase.
std::optional<GamePhase> game_phase_from_reflect(const ReflectedValue& value);

// Sets `phase` by the reflected value's variant name; on error the phase keeps its value.
tl::expected<void, GamePhaseReflectError> apply_reflected_game_phase(GamePhase& phase, const ReflectedValue& value);

// Registers the phase with the engine's state facility: current value Boot, an empty request slot, the transition
// records and the transition step. Needs the engine's states plugin; registering before it stops the program.
void register_game_phase(engine::App& app);

}  // namespace kelvane_game_assets::application_lifecycle
