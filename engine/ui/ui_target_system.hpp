// Gives every node the camera that draws its tree and that camera's viewport size and scale, once per frame
// before layout; values are written only when they differ.
#pragma once

#include <utility>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/node.hpp"
#include "engine/ui/ui_target.hpp"
#include "engine/window/window.hpp"

namespace engine {

using UiCameras = Query<Entity, const Camera&, Has<IsDefaultUiCamera>>;
using UiTargetNodes = Query<Entity, Opt<const UiTargetCamera&>, Opt<const ChildOf&>, Opt<const Children&>, With<Node>>;

struct UiTargetScratch {
    std::vector<std::pair<Entity, std::uint32_t>> stack;
    bool warned_scale = false;
    bool warned_depth = false;
};

void update_ui_targets(UiCameras cameras, Query<Entity, const Window&, Has<PrimaryWindow>> windows,
                       OptRes<Assets<Image>> images, Res<UiScale> ui_scale, UiTargetNodes nodes,
                       Query<Mut<ComputedUiTargetCamera>, Mut<ComputedUiRenderTargetInfo>> computed,
                       Local<UiTargetScratch> scratch);

}  // namespace engine
