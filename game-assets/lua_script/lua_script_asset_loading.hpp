// Lua scripts as assets: every archived script, given as source text ("lua") or as a precompiled Lua 5.0 or 5.1
// chunk ("bin", "luac"), becomes bytes that the embedded Lua 5.1 interpreter loads directly.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "engine/asset/loader.hpp"

namespace kelvane_game_assets::lua_script {

// The chunk, shared and immutable: Lua source text, or a verified Lua 5.1 chunk in the interpreter's own layout.
struct LuaScriptAsset {
    std::shared_ptr<const std::vector<std::byte>> bytes;
};

}  // namespace kelvane_game_assets::lua_script

// The loader lives in its module's namespace, so that the engine records it under that full path.
namespace kelvane_game_assets::lua_script::lua_script_asset_loading {

// No state, no settings. Loads run on the engine's I/O tasks.
class LuaScriptAssetLoader final : public engine::AssetLoader<LuaScriptAsset> {
public:
    // "lua", "bin" and "luac" in every ASCII letter case: the engine matches extensions exactly, and the archive
    // index asks for scripts whatever the case of their names.
    std::vector<std::string> extensions() const override;

    // A "bin" or "luac" file (extension compared ignoring ASCII case) is a precompiled chunk and is converted; a
    // chunk the converter refuses fails the load with the converter's message. Any other file is used unchanged.
    tl::expected<LuaScriptAsset, engine::AssetLoaderError> load(engine::Reader& reader, const engine::NoSettings&,
                                                                engine::LoadContext& context) const override;
};

}  // namespace kelvane_game_assets::lua_script::lua_script_asset_loading

namespace kelvane_game_assets::lua_script {
using lua_script_asset_loading::LuaScriptAssetLoader;
}  // namespace kelvane_game_assets::lua_script
