#include "engine/render/extract.hpp"

#include <numbers>

#include "engine/app/app.hpp"
#include "engine/render/light.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/skinned_mesh.hpp"
#include "engine/transform/global_transform.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/window/raw_window_handle.hpp"
#include "engine/window/window.hpp"

namespace engine {

namespace {

bool visible(const InheritedVisibility* visibility) {
    return !visibility || visibility->visible;
}

void extract_cameras(Extract<Query<Entity, const Camera&, const GlobalTransform&, Opt<const Projection&>, Has<Camera3d>,
                                   Opt<const RenderLayers&>>>
                         cameras,
                     Extract<Query<Entity, With<PrimaryWindow>>> primary_windows, Res<MainWorld> main,
                     Commands commands) {
    const ClearColor* clear_color = main->world->get_resource<ClearColor>();
    const glm::vec4 default_clear = (clear_color ? clear_color->color : ClearColor{}.color).to_linear();
    std::optional<Entity> primary;
    if (auto single = primary_windows.single())
        primary = *single;

    for (auto [entity, camera, transform, projection, is_3d, layers] : cameras) {
        if (!camera.is_active)
            continue;
        ExtractedCamera out;
        out.main_entity = entity;
        out.order = camera.order;
        out.is_3d = is_3d;
        if (const auto* window = std::get_if<WindowTarget>(&camera.target)) {
            if (window->window) {
                out.target = *window->window;
            } else if (primary) {
                out.target = *primary;
            } else {
                continue;
            }
        } else {
            out.target = std::get<ImageTarget>(camera.target).image.id();
        }
        out.viewport = camera.viewport;
        if (std::holds_alternative<clear_color_config::Default>(camera.clear_color))
            out.clear = default_clear;
        else if (const auto* custom = std::get_if<clear_color_config::Custom>(&camera.clear_color))
            out.clear = custom->color.to_linear();
        out.world_from_view = transform.compute_matrix();
        if (projection)
            out.projection = *projection;
        else
            out.projection = is_3d ? Projection::perspective() : Projection::orthographic();
        out.layers = layers ? *layers : RenderLayers();
        commands.spawn(std::move(out), TemporaryRenderEntity{});
    }
}

// Appends a skin's joint matrices; false (and nothing appended) when a joint cannot be placed.
bool append_joint_matrices(const SkinnedMesh& skin, const Extract<Query<const GlobalTransform&>>& joints,
                           std::vector<glm::mat4>& out) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < skin.joints.size(); ++i) {
        auto joint = joints.get(skin.joints[i]);
        if (!joint) {
            out.resize(start);
            return false;
        }
        const glm::mat4 inverse_bind =
            i < skin.inverse_bind_matrices.size() ? skin.inverse_bind_matrices[i] : glm::mat4(1.0f);
        out.push_back(joint->get().compute_matrix() * inverse_bind);
    }
    return true;
}

void extract_meshes(Extract<Query<const Mesh3d&, const MeshMaterial3d&, const GlobalTransform&,
                                  Opt<const InheritedVisibility&>, Opt<const RenderLayers&>, Opt<const SkinnedMesh&>>>
                        meshes,
                    Extract<Query<const GlobalTransform&>> joints, Commands commands) {
    ExtractedJoints skins;
    for (auto [mesh, material, transform, visibility, layers, skin] : meshes) {
        if (!visible(visibility))
            continue;
        ExtractedMeshInstance instance{transform.compute_matrix(), mesh.handle.id(), material.handle.id(),
                                       layers ? *layers : RenderLayers()};
        if (skin && !skin->joints.empty()) {
            instance.first_joint = static_cast<std::uint32_t>(skins.matrices.size());
            if (!append_joint_matrices(*skin, joints, skins.matrices))
                continue;
            instance.joint_count = static_cast<std::uint32_t>(skin->joints.size());
        }
        commands.spawn(std::move(instance), TemporaryRenderEntity{});
    }
    commands.insert_resource(std::move(skins));
}

void extract_lights(
    Extract<Query<const DirectionalLight&, const GlobalTransform&, Opt<const InheritedVisibility&>>> directional,
    Extract<Query<const PointLight&, const GlobalTransform&, Opt<const InheritedVisibility&>>> points,
    Res<MainWorld> main, Commands commands) {
    for (auto [light, transform, visibility] : directional) {
        if (!visible(visibility))
            continue;
        const glm::vec3 color = glm::vec3(light.color.to_linear());
        commands.spawn(ExtractedDirectionalLight{-transform.forward(), color * (light.illuminance / kFullBrightLux)},
                       TemporaryRenderEntity{});
    }
    for (auto [light, transform, visibility] : points) {
        if (!visible(visibility))
            continue;
        const glm::vec3 color = glm::vec3(light.color.to_linear());
        const float scale = light.intensity / (4.0f * std::numbers::pi_v<float>) / kFullBrightLux;
        commands.spawn(ExtractedPointLight{transform.translation(), light.range, color * scale},
                       TemporaryRenderEntity{});
    }
    const AmbientLight* ambient = main->world->get_resource<AmbientLight>();
    const AmbientLight value = ambient ? *ambient : AmbientLight{};
    commands.insert_resource(ExtractedAmbientLight{glm::vec3(value.color.to_linear()) * value.brightness});
}

void extract_windows(Extract<Query<Entity, const Window&>> windows, Res<MainWorld> main, Commands commands) {
    ExtractedWindows out;
    if (const auto* handles = main->world->get_resource<RawWindowHandles>()) {
        for (auto [entity, window] : windows) {
            SDL_Window* handle = raw_window(*handles, entity);
            if (!handle)
                continue;
            glm::uvec2 size = drawable_size(*handles, entity).value_or(window.resolution.physical_size());
            out.windows.push_back({entity, handle, size, static_cast<std::uint8_t>(window.present_mode)});
        }
    }
    commands.insert_resource(std::move(out));
}

}  // namespace

void add_extract_systems(SubApp& render_app) {
    render_app.add_systems(ExtractSchedule, systems(extract_cameras, extract_meshes, extract_lights, extract_windows,
                                                    extract_render_assets<Mesh>, extract_render_assets<Image>,
                                                    extract_render_assets<StandardMaterial>));
}

void apply_extract_commands(World& render) {
    if (Schedule* extract = render.resource<Schedules>().get(ExtractSchedule))
        extract->apply_deferred(render);
}

void despawn_temporary_render_entities(World& render) {
    std::vector<Entity> temporary;
    WorldQuery<Entity, With<TemporaryRenderEntity>> query(render);
    for (Entity e : query.get())
        temporary.push_back(e);
    for (Entity e : temporary)
        render.despawn(e);
}

}  // namespace engine
