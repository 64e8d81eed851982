// The error of assembling a scene prefab from a NIF document, as it is reported when the load fails.
#pragma once

#include <string>

namespace kelvane_game_assets::scene_prefab {

struct NativeSceneLoweringError {
    std::string source_path;
    std::string detail;

    // "<source_path>: <detail>".
    std::string display() const;
    // "NativeSceneLoweringError { source_path: \"...\", detail: \"...\" }".
    std::string debug() const;

    friend bool operator==(const NativeSceneLoweringError&, const NativeSceneLoweringError&) = default;
};

}  // namespace kelvane_game_assets::scene_prefab
