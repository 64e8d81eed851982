#include "game-assets/application_lifecycle/game_phase.hpp"

#include <array>

#include <fmt/format.h>

#include "engine/app/state.hpp"

namespace kelvane_game_assets::application_lifecycle {

namespace {
constexpr std::array<std::string_view, 5> kNames = {"Boot", "MainMenu", "MapSelection", "Loading", "InGame"};

std::string_view kind_name(ReflectedValue::Kind kind) {
    switch (kind) {
        case ReflectedValue::Kind::Struct:
            return "struct";
        case ReflectedValue::Kind::TupleStruct:
            return "tuple struct";
        case ReflectedValue::Kind::Tuple:
            return "tuple";
        case ReflectedValue::Kind::List:
            return "list";
        case ReflectedValue::Kind::Array:
            return "array";
        case ReflectedValue::Kind::Map:
            return "map";
        case ReflectedValue::Kind::Set:
            return "set";
        case ReflectedValue::Kind::Enum:
            return "enum";
        case ReflectedValue::Kind::Opaque:
            return "opaque";
    }
    return "opaque";
}
}  // namespace

std::string_view game_phase_name(GamePhase phase) {
    return kNames.at(static_cast<std::size_t>(phase));
}

std::string GamePhaseReflectError::message() const {
    if (kind == Kind::MismatchedKinds)
        return fmt::format("kind mismatch: expected enum, received {}", kind_name(received));
    return fmt::format("variant `{}` does not exist on `{}`", variant_name, type_path);
}

std::optional<GamePhase> game_phase_from_reflect(const ReflectedValue& value) {
    if (value.kind != ReflectedValue::Kind::Enum)
        return std::nullopt;
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == value.variant_name)
            return static_cast<GamePhase>(i);
    return std::nullopt;
}

tl::expected<void, GamePhaseReflectError> apply_reflected_game_phase(GamePhase& phase, const ReflectedValue& value) {
    if (value.kind != ReflectedValue::Kind::Enum)
        return tl::unexpected(GamePhaseReflectError{GamePhaseReflectError::Kind::MismatchedKinds, value.kind, {}, {}});
    auto found = game_phase_from_reflect(value);
    if (!found) {
        return tl::unexpected(GamePhaseReflectError{GamePhaseReflectError::Kind::UnknownVariant, value.kind,
                                                    std::string(kGamePhaseTypePath), value.variant_name});
    }
    phase = *found;
    return {};
}

void register_game_phase(engine::App& app) {
    app.init_state<GamePhase>(GamePhase::Boot);
}

}  // namespace kelvane_game_assets::application_lifecycle
