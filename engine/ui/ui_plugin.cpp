#include "engine/ui/ui_plugin.hpp"

#include "engine/input/input_plugin.hpp"
#include "engine/render/render_world.hpp"
#include "engine/text/font_collection.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "engine/ui/ui_clipping.hpp"
#include "engine/ui/ui_extraction.hpp"
#include "engine/ui/ui_layout_system.hpp"
#include "engine/ui/ui_picking.hpp"
#include "engine/ui/ui_render_pass.hpp"
#include "engine/ui/ui_stack_system.hpp"
#include "engine/ui/ui_target_system.hpp"
#include "engine/ui/ui_text_system.hpp"

namespace engine {

void UiPlugin::build(App& app) {
    // The text resources, unless a TextPlugin added earlier made them with its own options.
    if (!app.world().contains_resource<FontCollection>())
        app.insert_resource(FontCollection());
    app.init_resource<GlyphAtlas>();
    app.init_resource<UiScale>().init_resource<UiStack>().init_resource<InputFocus>().add_message<PointerHits>();
    World& world = app.world();
    world.register_component<Node>();

    // Input systems come first when InputPlugin is present; the set is declared here so that the order holds
    // (and is valid) without it, in headless runs.
    app.configure_sets(PreUpdate, sets(InputSystems{}));
    app.add_systems(
        PreUpdate,
        systems(clear_stale_input_focus, ui_picking_system).chain().in_set(UiSystems::Focus).after(InputSystems{}));
    app.configure_sets(PostUpdate,
                       sets(UiSystems::Prepare, UiSystems::Content, UiSystems::Layout, UiSystems::PostLayout).chain());
    app.add_systems(PostUpdate, system(update_ui_targets).in_set(UiSystems::Prepare));
    app.add_systems(PostUpdate, system(shape_text_nodes).in_set(UiSystems::Content));
    app.add_systems(PostUpdate, system(ui_layout_system).in_set(UiSystems::Layout));
    app.add_systems(
        PostUpdate,
        systems(layout_text_glyphs, ui_stack_system, update_clipping).chain().in_set(UiSystems::PostLayout));
}

void UiPlugin::finish(App& app) {
    SubApp* render = app.get_sub_app(kRenderApp);
    if (!render)
        return;
    render->world().init_resource<ExtractedUiQuads>();
    render->world().init_resource<ExtractedGlyphPages>();
    render->add_systems(ExtractSchedule, extract_ui_quads);
    render->add_systems(Render, system(prepare_ui).in_set(RenderSet::Queue));
    // Added in the finish step, after the renderer's own passes, so the UI draws last.
    render->add_systems(Core3d, ui_pass);
    render->add_systems(Core2d, ui_pass);
}

}  // namespace engine
