#include "game-assets/animation/animation_set_clip_resolution.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kelvane_game_assets::animation {

namespace {

struct CompletedClip {
    engine::AssetId<AnimationSetAsset> set;
    LoadedAnimationSetClip clip;
};

struct FailedClip {
    engine::AssetId<AnimationSetAsset> set;
    std::string name;
};

AnimationClipSettings settings_of(const AnimationSetAsset& set, const std::string& name) {
    const auto definition = std::find_if(set.clip_sources.begin(), set.clip_sources.end(),
                                         [&](const AnimationClipSourceEntry& entry) { return entry.name == name; });
    return definition == set.clip_sources.end() ? AnimationClipSettings{} : definition->settings;
}

bool has_pending_request(const AnimationSetAsset& set, const std::string& name) {
    return std::any_of(set.pending_clips.begin(), set.pending_clips.end(),
                       [&](const auto& request) { return request.first == name; });
}

// The set to record an outcome of `name` in, with every pending request of that name taken out; none when the set
// is gone or an earlier outcome of this run already took the requests (a name is recorded once).
AnimationSetAsset* take_pending_requests(engine::ResMut<engine::Assets<AnimationSetAsset>>& sets,
                                         engine::AssetId<AnimationSetAsset> id, const std::string& name) {
    const AnimationSetAsset* current = sets->get(id);
    if (!current || !has_pending_request(*current, name))
        return nullptr;
    AnimationSetAsset* set = sets.write().get_mut(id);
    std::erase_if(set->pending_clips, [&](const auto& request) { return request.first == name; });
    return set;
}

}  // namespace

void complete_animation_set_clip_loads(engine::Res<engine::AssetServer> server,
                                       engine::Res<engine::Assets<AnimationClipSourceAsset>> clip_sources,
                                       engine::ResMut<engine::Assets<AnimationSetAsset>> sets) {
    std::vector<CompletedClip> completed;
    std::vector<FailedClip> failed;
    sets->for_each([&](engine::AssetId<AnimationSetAsset> id, const AnimationSetAsset& set) {
        for (const auto& [name, source] : set.pending_clips) {
            if (clip_sources->contains(source.id()))
                completed.push_back({id, {name, settings_of(set, name), source}});
            else if (source.is_strong() && server->load_state(source.id().untyped()).is_failed())
                failed.push_back({id, name});
        }
    });
    if (completed.empty() && failed.empty())
        return;

    for (CompletedClip& outcome : completed)
        if (AnimationSetAsset* set = take_pending_requests(sets, outcome.set, outcome.clip.name))
            set->loaded_clips.push_back(std::move(outcome.clip));
    for (FailedClip& outcome : failed)
        if (AnimationSetAsset* set = take_pending_requests(sets, outcome.set, outcome.name))
            set->failed_clips.push_back(std::move(outcome.name));
}

}  // namespace kelvane_game_assets::animation
