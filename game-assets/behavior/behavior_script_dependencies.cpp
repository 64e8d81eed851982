#include "game-assets/behavior/behavior_script_dependencies.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"

namespace kelvane_game_assets::behavior {

tl::expected<void, kelvane_fpk::io::IoError> register_behavior_script_dependency(
    std::map<StableId, BehaviorScriptDependency>& scripts, const asset_source::InstallationAssetSource& source,
    std::string_view source_path, engine::LoadContext& load_context, std::string_view reference) {
    const StableId id = kelvane_game_data::stable_id::stable_id_from_name(reference);
    if (scripts.contains(id))
        return {};

    std::string path;
    if (const auto archived =
            kelvane_fpk::archive::find_lua_script_source(source.archive_set(), source_path, reference))
        path = kelvane_fpk::text::to_utf8_lossy(archived->native());
    else if (auto loose = asset_source::find_loose_source_relative(source, source_path, reference))
        path = std::move(*loose);
    else
        return tl::unexpected(kelvane_fpk::io::IoError{
            kelvane_fpk::io::IoErrorKind::NotFound, fmt::format("behavior script {} is missing", reference), {}});
    std::replace(path.begin(), path.end(), '\\', '/');
    // A path the engine cannot take as an asset path gives a handle whose load fails; the document then fails with
    // its dependency instead of bringing anything down.
    auto handle = load_context.load<lua_script::LuaScriptAsset>(path);
    scripts.emplace(id, BehaviorScriptDependency{std::move(path), std::move(handle)});
    return {};
}

}  // namespace kelvane_game_assets::behavior
