#include "game-assets/scene_prefab/native_scene_lowering_error.hpp"

#include <fmt/format.h>

#include "game-assets/diagnostics/debug_text.hpp"

namespace kelvane_game_assets::scene_prefab {

std::string NativeSceneLoweringError::display() const {
    return fmt::format("{}: {}", source_path, detail);
}

std::string NativeSceneLoweringError::debug() const {
    return fmt::format("NativeSceneLoweringError {{ source_path: {}, detail: {} }}",
                       diagnostics::quoted_debug_text(source_path), diagnostics::quoted_debug_text(detail));
}

}  // namespace kelvane_game_assets::scene_prefab
