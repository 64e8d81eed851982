#include "game-assets/lua_script/lua_script_asset_loading.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "fpk/archive/archive_path_key.hpp"
#include "game-assets/lua_script/lua_chunk_conversion.hpp"

namespace kelvane_game_assets::lua_script {

namespace {

constexpr std::array<std::string_view, 3> kScriptExtensions = {"lua", "bin", "luac"};

}  // namespace

std::vector<std::string> LuaScriptAssetLoader::extensions() const {
    std::vector<std::string> out;
    for (std::string_view extension : kScriptExtensions) {
        // Each subset of the letters written in upper case, the all-lower-case form first.
        for (std::size_t mask = 0; mask < (std::size_t{1} << extension.size()); ++mask) {
            std::string spelled(extension);
            for (std::size_t i = 0; i < spelled.size(); ++i)
                if ((mask >> i) & 1)
                    spelled[i] = static_cast<char>(spelled[i] - 'a' + 'A');
            out.push_back(std::move(spelled));
        }
    }
    return out;
}

tl::expected<LuaScriptAsset, engine::AssetLoaderError> LuaScriptAssetLoader::load(engine::Reader& reader,
                                                                                  const engine::NoSettings&,
                                                                                  engine::LoadContext& context) const {
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    const std::string_view extension = context.path().extension();
    const bool precompiled = kelvane_fpk::archive::equals_ignore_ascii_case(extension, "bin") ||
                             kelvane_fpk::archive::equals_ignore_ascii_case(extension, "luac");
    if (!precompiled)
        return LuaScriptAsset{std::make_shared<const std::vector<std::byte>>(std::move(*bytes))};
    auto converted = convert_lua_chunk(*bytes);
    if (!converted)
        return tl::unexpected(engine::AssetLoaderError{std::move(converted.error().message)});
    return LuaScriptAsset{std::make_shared<const std::vector<std::byte>>(std::move(*converted))};
}

}  // namespace kelvane_game_assets::lua_script
