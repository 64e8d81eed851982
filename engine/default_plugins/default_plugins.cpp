#include "engine/default_plugins/default_plugins.hpp"

#include "engine/animation/animation_plugin.hpp"
#include "engine/app/plugins.hpp"
#include "engine/app/state.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/gltf/gltf_plugin.hpp"
#include "engine/input/input_plugin.hpp"
#include "engine/input/sdl_gamepad.hpp"
#include "engine/picking/mesh_picking.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/text/text_plugin.hpp"
#include "engine/transform/transform_plugin.hpp"
#include "engine/ui/ui_plugin.hpp"
#include "engine/window/sdl_window_plugin.hpp"
#include "engine/window/window_plugin.hpp"

namespace engine {

PluginGroupBuilder DefaultPlugins::build() {
    PluginGroupBuilder group("engine::DefaultPlugins");
    group.add(TaskPoolPlugin{})
        .add(TimePlugin{})
        .add(StatesPlugin{})
        .add(TransformPlugin{})
        .add(InputPlugin{})
        .add(WindowPlugin{})
        .add(AssetPlugin{})
        .add(SdlWindowPlugin{})
        .add(GamepadPlugin{})
        .add(RenderPlugin{})
        .add(AnimationPlugin{})
        .add(GltfPlugin{})
        .add(TextPlugin{})
        .add(UiPlugin{})
        .add(MeshPickingPlugin{});
    return group;
}

}  // namespace engine
