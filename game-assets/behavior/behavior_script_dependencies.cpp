#include "game-assets/behavior/behavior_script_dependencies.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "fpk/archive/archive_lookup.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/asset_source/source_reference_resolution.hpp"

namespace kelvane_game_assets::behavior {

tl::expected<void, kelvane_fpk::io::IoError> collect_behaviour_script_dependencies(
    BehaviorScriptStepContext& context, std::span<const BehaviorItem> items) {
    for (const BehaviorItem& item : items) {
        const auto* script = std::get_if<BehaviorScriptItem>(&item);
        if (!script)
            continue;
        const StableId id = kelvane_game_data::stable_id::stable_id_from_name(script->name);
        if (context.dependencies.contains(id))
            continue;

        std::string path;
        if (const auto archived = kelvane_fpk::archive::find_lua_script_source(context.source.archive_set(),
                                                                               context.document_path, script->name))
            path = kelvane_fpk::text::to_utf8_lossy(archived->native());
        else if (auto loose =
                     asset_source::find_loose_source_relative(context.source, context.document_path, script->name))
            path = std::move(*loose);
        else
            return tl::unexpected(kelvane_fpk::io::IoError{kelvane_fpk::io::IoErrorKind::NotFound,
                                                           fmt::format("behavior script {} is missing", script->name),
                                                           {}});
        std::replace(path.begin(), path.end(), '\\', '/');
        // A path the engine cannot take as an asset path gives a handle whose load fails; the document then
        // fails with its dependency instead of bringing anything down.
        auto handle = context.load_context.load<lua_script::LuaScriptAsset>(path);
        context.dependencies.emplace(id, BehaviorScriptDependency{std::move(path), std::move(handle)});
    }
    return {};
}

}  // namespace kelvane_game_assets::behavior
