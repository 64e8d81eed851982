// The UI for an application: node layout, text, stacking, clipping and pointer interaction. Node visibility is
// inherited through TransformPlugin's propagation when that plugin is present; fonts come from a TextPlugin added
// before, or from a default font collection.
//
//     app.add_plugins(engine::TransformPlugin{}).add_plugins(engine::UiPlugin{});
//     commands.spawn(engine::Camera{}, engine::Camera2d{});
//     commands.spawn(engine::Node{.position_type = engine::PositionType::Absolute, .left = engine::Val::px(32)},
//                    engine::Text::single("Hello", engine::TextFont{.font_size = 24}));
#pragma once

#include "engine/app/app.hpp"

namespace engine {

// The UI's steps. Focus runs in PreUpdate; the others run in PostUpdate in this order.
enum class UiSystems {
    Focus,       // picking and Interaction, after the input systems
    Prepare,     // target cameras, viewport sizes and scales of the node trees
    Content,     // text shaping
    Layout,      // sizes, positions and global transforms
    PostLayout,  // laid-out text, stacking order, clipping
};

// With a renderer (RenderPlugin, added before or after), the UI is drawn over each camera's main pass.
class UiPlugin final : public Plugin {
public:
    void build(App& app) override;
    void finish(App& app) override;
};

}  // namespace engine
