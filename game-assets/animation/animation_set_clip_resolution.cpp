#include "game-assets/animation/animation_set_clip_resolution.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kelvane_game_assets::animation {

namespace {

enum class ClipOutcome { Pending, Loaded, Failed };

ClipOutcome clip_outcome(const engine::Handle<AnimationClipSourceAsset>& source, const engine::AssetServer& server,
                         const engine::Assets<AnimationClipSourceAsset>& clip_sources) {
    if (clip_sources.contains(source.id()))
        return ClipOutcome::Loaded;
    if (source.is_strong() && server.load_state(source.id().untyped()).is_failed())
        return ClipOutcome::Failed;
    return ClipOutcome::Pending;
}

}  // namespace

void resolve_pending_animation_set_clips(engine::Res<engine::AssetServer> server,
                                         engine::Res<engine::Assets<AnimationClipSourceAsset>> clip_sources,
                                         engine::ResMut<engine::Assets<AnimationSetAsset>> sets) {
    std::vector<engine::AssetId<AnimationSetAsset>> finished;
    sets->for_each([&](engine::AssetId<AnimationSetAsset> id, const AnimationSetAsset& set) {
        for (const auto& [name, source] : set.pending_clips)
            if (clip_outcome(source, *server, *clip_sources) != ClipOutcome::Pending) {
                finished.push_back(id);
                return;
            }
    });
    for (const auto id : finished) {
        AnimationSetAsset* set = sets.write().get_mut(id);
        std::vector<std::pair<std::string, engine::Handle<AnimationClipSourceAsset>>> still_pending;
        for (auto& [name, source] : set->pending_clips) {
            switch (clip_outcome(source, *server, *clip_sources)) {
                case ClipOutcome::Loaded:
                    set->loaded_clips.push_back({name, source});
                    break;
                case ClipOutcome::Failed:
                    set->failed_clips.push_back(name);
                    break;
                case ClipOutcome::Pending:
                    still_pending.emplace_back(std::move(name), std::move(source));
                    break;
            }
        }
        set->pending_clips = std::move(still_pending);
    }
}

}  // namespace kelvane_game_assets::animation
