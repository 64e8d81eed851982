#include "engine/render/render_plugin.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

#include "engine/asset/asset_plugin.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/core_pipeline.hpp"
#include "engine/render/extract.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/storage_buffer.hpp"
#include "engine/window/window.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::render";

// The instance extensions SDL needs for window surfaces; empty when SDL's video is not running or its driver has
// no Vulkan support. Loading the library first is what tells the two apart: SDL asks a driver without Vulkan
// support for the names through a null function.
std::vector<std::string> sdl_surface_extensions() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return {};
    std::vector<std::string> extensions;
    if (SDL_Vulkan_LoadLibrary(nullptr) == 0) {
        unsigned int count = 0;
        if (SDL_Vulkan_GetInstanceExtensions(nullptr, &count, nullptr)) {
            std::vector<const char*> names(count);
            if (SDL_Vulkan_GetInstanceExtensions(nullptr, &count, names.data()))
                extensions.assign(names.begin(), names.begin() + count);
        }
        SDL_Vulkan_UnloadLibrary();
    }
    if (extensions.empty())
        log::warn(kTarget, "sdl cannot name the vulkan surface extensions; windows will not be drawn",
                  {{"sdl_error", SDL_GetError()}});
    return extensions;
}

// Main world, PostUpdate: each camera's projection follows the size of what it draws into.
void update_camera_projections(Query<const Camera&, Mut<Projection>> cameras, Query<const Window&> windows,
                               Query<Entity, With<PrimaryWindow>> primary, OptRes<Assets<Image>> images) {
    for (auto [camera, projection] : cameras) {
        glm::uvec2 size{0, 0};
        if (camera.viewport) {
            size = camera.viewport->physical_size;
        } else if (const auto* window = std::get_if<WindowTarget>(&camera.target)) {
            std::optional<Entity> entity = window->window;
            if (!entity)
                if (auto single = primary.single())
                    entity = *single;
            if (entity)
                if (auto w = windows.get(*entity))
                    size = w->get().resolution.physical_size();
        } else if (images) {
            if (const Image* image = images->get(std::get<ImageTarget>(camera.target).image.id()))
                size = {image->width(), image->height()};
        }
        if (size.x == 0 || size.y == 0)
            continue;
        Projection updated = *projection;
        updated.update(static_cast<float>(size.x), static_cast<float>(size.y));
        projection.set_if_neq(updated);
    }
}

// Copies the screenshots not yet taken on and marks them in flight, so each is captured once.
void extract_screenshots(Extract<Query<Entity, const Screenshot&, Without<ScreenshotInFlight>>> screenshots,
                         Extract<Query<Entity, With<PrimaryWindow>>> primary, Res<MainWorld> main, Commands commands) {
    std::vector<Entity> taken;
    for (auto [entity, screenshot] : screenshots) {
        taken.push_back(entity);
        TargetKey key;
        if (const auto* window = std::get_if<WindowTarget>(&screenshot.target)) {
            if (window->window) {
                key = *window->window;
            } else if (auto single = primary.single()) {
                key = *single;
            } else {
                main->world->resource<ScreenshotDelivery>().push({entity, std::nullopt, "there is no primary window"});
                continue;
            }
        } else {
            key = std::get<ImageTarget>(screenshot.target).image.id();
        }
        commands.spawn(ExtractedScreenshot{entity, key}, TemporaryRenderEntity{});
    }
    for (Entity e : taken)
        main->world->insert(e, ScreenshotInFlight{});
}

}  // namespace

void RenderPlugin::build(App& app) {
    init_asset<Mesh>(app);
    init_asset<Image>(app);
    init_asset<StandardMaterial>(app);
    init_asset<ShaderStorageBuffer>(app);
    app.init_resource<ClearColor>();
    app.init_resource<AmbientLight>();
    app.init_resource<RenderDiagnostics>();
    const ScreenshotDelivery delivery;
    app.insert_resource(delivery);
    app.add_systems(First, deliver_screenshots);
    app.add_systems(PostUpdate, update_camera_projections);

    SubApp render_app;
    render_app.world().insert_resource(delivery);
    for (const ScheduleLabel& label : {ExtractSchedule, Render, RenderGraph, Core3d, Core2d})
        render_app.schedule(label);
    // Extraction's structural changes wait for the start of Render (RenderSet::ExtractCommands).
    render_app.schedule(ExtractSchedule).set_apply_final_deferred(false);
    add_extract_systems(render_app);
    render_app.add_systems(ExtractSchedule, extract_screenshots);
    add_core_pipeline_systems(render_app);
    render_app.set_extract([](World& main, World& render) {
        // Without a device nothing is drawn, so nothing is copied.
        if (!render.contains_resource<RenderContext>())
            return;
        render.insert_resource(MainWorld{&main});
        run_schedule(render, ExtractSchedule);
        render.remove_resource<MainWorld>();
    });
    render_app.set_update_schedule(Render);
    app.insert_sub_app(kRenderApp, std::move(render_app));
}

void RenderPlugin::finish(App& app) {
    DeviceRequest request;
    request.features = settings_.features;
    request.validation = settings_.validation;
    if (!settings_.headless)
        request.surface_extensions = sdl_surface_extensions();
    auto device = RenderDevice::create(request);
    if (!device) {
        log::error(kTarget, "render device could not be created; nothing will be drawn",
                   {{"reason", to_string(device.error())}});
        return;
    }
    World& render = app.sub_app(kRenderApp).world();
    if (!insert_gpu_resources(render, *device)) {
        log::error(kTarget, "renderer resources could not be created; nothing will be drawn");
        render.remove_resource<RenderContext>();
        return;
    }
    app.insert_resource(RenderDiagnostics{(*device)->info(), (*device)->validation()});
}

}  // namespace engine
